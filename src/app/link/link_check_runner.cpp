#include "app/link/link_check_runner.h"

#include <QPointer>
#include <thread>

#include "app/ui_thread_post.h"

namespace quorvel::app {

LinkCheckRunner::LinkCheckRunner(core::LinkRequestOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {}

void LinkCheckRunner::start(const text::Text& short_link, const text::Text& long_address, Outcome then) {
  const unsigned long ticket = ++current_;
  QPointer<LinkCheckRunner> self(this);
  // Detached: closing the window ends the process, and the transfer with it,
  // without waiting for the check.
  std::thread([self, ticket, short_link, long_address, options = options_, then = std::move(then)] {
    core::LinkCheck check = core::check_link(short_link.view(), long_address.view(), options);
    post_to_ui_thread([self, ticket, then, check = std::move(check)] {
      if (self && self->current_ == ticket) then(check);
    });
  }).detach();
}

}  // namespace quorvel::app
