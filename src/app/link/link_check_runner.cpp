/*
 * Checks a link on a detached thread and hands the outcome back on the UI thread, if it is still
 * wanted.
 */
#include "app/link/link_check_runner.h"

#include <QPointer>
#include <thread>

#include "app/ui_thread_post.h"

namespace quorvel::app {

LinkCheckRunner::LinkCheckRunner(core::LinkRequestOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {}

void LinkCheckRunner::start(const core::Generation& generation, const text::Text& long_address,
                            Outcome then) {
  // The first start takes 1; a second start or forget() makes current_ 2, and the outcome carrying
  // 1 is dropped.
  const unsigned long ticket = ++current_;
  QPointer<LinkCheckRunner> self(this);
  // Detached: closing the window ends the process, and the transfer with it,
  // without waiting for the check.
  core::Generation checked;
  checked.shown = generation.shown;
  checked.key_mask = generation.key_mask;
  std::thread([self, ticket, checked, long_address, options = options_, then = std::move(then)] {
    core::LinkCheck check = core::check_link(checked, long_address.view(), options);
    post_to_ui_thread([self, ticket, then, check = std::move(check)] {
      // The pointer is tested first, since current_ is read through it.
      if (self && self->current_ == ticket) then(check);
    });
  }).detach();
}

}  // namespace quorvel::app
