#include "app/link/link_check_runner.h"

#include <QCoreApplication>
#include <QPointer>
#include <thread>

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
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;  // the program is ending
    QMetaObject::invokeMethod(
        application,
        [self, ticket, then, check = std::move(check)] {
          if (self && self->current_ == ticket) then(check);
        },
        Qt::QueuedConnection);
  }).detach();
}

}  // namespace quorvel::app
