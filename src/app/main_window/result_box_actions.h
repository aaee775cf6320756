// What the result box offers beyond a plain edit box: copying its link in one
// step and showing the link as a QR code, from the box's context menu and from
// shortcuts anywhere in the main window, both enabled only while the box holds
// a web address; a shortcut to the box itself; and, after each generation, why
// it ended as it did, for the eye and for screen readers.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/generation.h"
#include "core/link_check.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace quorvel::app {

class LinkCheckRunner;
class QrWindow;

// True for text beginning with http:// or https://, in any letter case.
bool is_web_address(const QString& text);

class ResultBoxActions final : public QObject {
  Q_OBJECT

 public:
  // Adds the shortcuts to window and the entries to the context menu of box;
  // mark, hidden until a generation goes wrong, shows in short what did.
  ResultBoxActions(QLineEdit& box, QWidget& window, QLabel& mark);

  // The entries "复制短链", "二维码" and "查看去向" above Qt's standard ones.
  std::unique_ptr<QMenu> context_menu();
  // Copies the whole text of the box to the clipboard when it is a web address.
  void copy_link();
  // Opens a QR code window for the box's web address; null when there is none.
  QrWindow* show_qr_code();
  // Puts the keyboard focus in the box, though Tab passes it by, and shows its
  // tooltip there: the link and why the last generation ended as it did.
  void go_to_box();

  // Off by default: the clipboard is touched only when the user asks.
  void set_copy_on_success(bool on) { copy_on_success_ = on; }
  // Off by default: each new link is checked against its long address, and
  // with copy_on_success the copy waits for the check and skips a link that
  // leads elsewhere.
  void set_link_check(std::optional<core::LinkRequestOptions> options);
  // A generation begins: an unfinished check's outcome counts for nothing.
  void forget_check();
  // After a generation that gave a short link, when checks are on.
  // long_address is GBK, as it was sent. `also` is told the outcome after the
  // window shows it, unless a newer generation voided it.
  void check_link(const core::Generation& generation, const text::Text& long_address,
                  std::function<void(const core::LinkCheck&)> also = {});
  // The check's outcome on the mark and the tooltips, never in the box's text.
  void show_check(const core::LinkCheck& check);
  // After a generation: its note beside the box and, when set, the automatic copy.
  // A generation that sent nothing left the box as it was, and so is its note.
  void show_outcome(const core::Generation& generation, const QString& service,
                    std::chrono::milliseconds took);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // "查看去向" asks where the box's link leads.
  void hops_requested(const QString& link);

 private:
  void follow_box_text();

  QLineEdit& box_;
  QWidget& window_;
  QLabel& mark_;
  QAction* copy_;
  QAction* qr_code_;
  QAction* go_to_box_;
  QAction* hops_;
  bool copy_on_success_ = false;
  LinkCheckRunner* checks_ = nullptr;  // null while checks are off
  QString box_tooltip_;                // the generation's tooltip, which the check's line follows
};

}  // namespace quorvel::app
