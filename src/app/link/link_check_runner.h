// Runs the check of a new short link on a worker thread, so the window keeps
// answering while the service is asked; a newer check, or a new generation,
// makes an unfinished one count for nothing.
#pragma once

#include <QObject>
#include <functional>

#include "core/link_check.h"
#include "text/text.h"

namespace quorvel::app {

class LinkCheckRunner final : public QObject {
  Q_OBJECT
 public:
  using Outcome = std::function<void(const core::LinkCheck&)>;

  LinkCheckRunner(core::LinkRequestOptions options, QObject* parent);

  // `then` runs on this object's thread once the check ends, unless a newer
  // check started or forget() was called meanwhile. The generation's short
  // link is checked, its key hidden; the long address is GBK.
  void start(const core::Generation& generation, const text::Text& long_address, Outcome then);
  // An unfinished check's outcome is dropped when it arrives.
  void forget() { ++current_; }

 private:
  core::LinkRequestOptions options_;
  unsigned long current_ = 0;  // touched on this object's thread only
};

}  // namespace quorvel::app
