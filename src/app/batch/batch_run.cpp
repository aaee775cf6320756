/*
 * Works through a list of addresses on a detached thread and turns each outcome into a table row
 * and, for some links, a history entry. start() launches run(), which passes core::run_link_batch
 * a callback that converts each link and queues it; the owner drains that queue with
 * take_arrived(). The queue and the summary share one mutex, while cancelling goes through an
 * atomic flag. The summary is stored after run_link_batch returns, so whoever sees it and then
 * drains the queue has everything.
 */
#include "app/batch/batch_run.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "app/generation_note.h"
#include "app/link/link_check_note.h"
#include "app/qt_text.h"
#include "core/history_record.h"

namespace quorvel::app {
namespace {

QString failure_reason(const core::BatchLink& link, const QString& service) {
  switch (link.state) {
    case core::LinkState::made:
      return {};
    case core::LinkState::refused:
      return QString::fromStdString(link.refusal);
    case core::LinkState::not_sent:
      return QString::fromUtf8("已取消，未发送");
    case core::LinkState::failed:
      break;
  }
  // A link can fail although a short link exists; if it was checked, the check's tooltip is the
  // reason, not the generation's message.
  if (link.generation && link.generation->has_short_link() && link.check)
    return describe_check(*link.check).tooltip;
  QString reason = describe_generation(*link.generation, service, std::chrono::milliseconds(0)).placeholder;
  if (link.asked_again) reason += QString::fromUtf8("（服务繁忙，已等待后重试一次）");
  return reason;
}

}  // namespace

std::shared_ptr<BatchRun> BatchRun::start(std::vector<std::string> utf8_addresses, BatchService service,
                                          core::BatchOptions options) {
  std::shared_ptr<BatchRun> run(new BatchRun());
  // Copied out before the lambda's capture moves `service` away.
  options.request = service.request;
  try {
    // The thread holds its own shared_ptr, so the run outlives an owner that lets go of it early.
    std::thread([run, addresses = std::move(utf8_addresses), service = std::move(service),
                 options = std::move(options)]() mutable {
      run->run(addresses, service, std::move(options));
    }).detach();
  } catch (const std::system_error&) {
    // With no thread nothing would ever set the summary, so it is set here and the caller sees a
    // finished batch with zero counts and a refusal.
    const std::scoped_lock lock(run->mutex_);
    run->summary_ = core::BatchSummary{0, 0, 0, "no thread could be started for the batch"};
  }
  return run;
}

void BatchRun::run(const std::vector<std::string>& addresses, const BatchService& service,
                   core::BatchOptions options) {
  options.generation.address_form = core::AddressForm::utf8;
  options.cancelled = [this] { return cancelled_.load(); };
  const core::BatchSummary summary =
      core::run_link_batch(addresses, options, [&](const core::BatchLink& link) {
        // Converted before the lock is taken, so a reader waits for no more than the push_back.
        ArrivedLink shown = arrived(link, service);
        const std::scoped_lock lock(mutex_);
        arrived_.push_back(std::move(shown));
      });
  const std::scoped_lock lock(mutex_);
  summary_ = summary;
}

ArrivedLink BatchRun::arrived(const core::BatchLink& link, const BatchService& service) const {
  ArrivedLink shown;
  shown.row.row = static_cast<int>(link.index);
  shown.row.short_link = QString::fromStdString(link.short_link());
  if (link.check) {
    const LinkCheckNote note = describe_check(*link.check);
    shown.row.check_mark = note.mark;
    shown.row.check_colour = note.colour;
    shown.row.check_tooltip = note.tooltip;
    shown.row.check_word = core::verdict_word(link.check->verdict);
  }
  shown.row.reason = failure_reason(link, to_qstring(service.name));
  // A repeated address gets its row but no second history entry.
  if (!link.is_repeat() && link.generation) {
    shown.history = core::history_entry(link.sent, core::AddressForm::utf8,
                                        {service.name, service.method, service.api_path}, *link.generation,
                                        core::history_time_now());
    if (shown.history && link.check)
      shown.history->verification = std::string(core::verdict_word(link.check->verdict));
  }
  return shown;
}

std::vector<ArrivedLink> BatchRun::take_arrived() {
  const std::scoped_lock lock(mutex_);
  return std::exchange(arrived_, {});
}

std::optional<core::BatchSummary> BatchRun::summary() const {
  const std::scoped_lock lock(mutex_);
  return summary_;
}

}  // namespace quorvel::app
