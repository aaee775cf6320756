// "Shorten the clipboard" from the command line, the bus, the tray or the
// desktop-wide shortcut: the clipboard's link goes through the default
// service and its short link back onto the clipboard; a text holding links
// comes back with each of them replaced by its short link. A
// notification tells how it went. Content a password manager marked is never read.
#pragma once

#include <QDBusPendingCall>
#include <QObject>
#include <QPointer>
#include <cstddef>
#include <functional>
#include <string>

#include "app/desktop/outside_shortening.h"
#include "core/clipboard_placing.h"
#include "core/clipboard_text.h"

class QMimeData;

namespace quorvel::app {

// The password manager's mark on the clipboard's content, as KDE's clipboard defines it.
bool marked_secret(const QMimeData& content);

// The words a notification uses for a clipboard that was not sent.
QString refusal_words(core::ClipboardRefusal refusal);

class ClipboardShortening final : public QObject {
  Q_OBJECT

 public:
  ClipboardShortening(OutsideShortening& shortening, QObject* parent);

  // placed: a short link (or a text with short links) was put on the clipboard; told: the notification's
  // call, which ends once the server has it.
  using Done = std::function<void(bool placed, QDBusPendingCall told)>;
  // `done` runs once the outcome is on the clipboard and its notification on its way.
  // Not taken (busy, closing): told at once, and `done` runs with nothing placed.
  Admission run(Done done = {});

 private:
  Admission shorten_address(const core::ClipboardContent& read, const std::string& address, const Done& done);
  Admission shorten_links(const core::ClipboardContent& read, std::size_t links, const Done& done);

  QPointer<OutsideShortening> shortening_;
};

}  // namespace quorvel::app
