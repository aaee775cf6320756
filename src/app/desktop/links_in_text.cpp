/*
 * Sends a text's links as one batch and gathers, link by link in the batch's callback, the first
 * failure, the short links and the history entries. The rewritten text and the summary come from
 * the batch itself, so the call blocks until the batch has ended.
 */
#include "app/desktop/links_in_text.h"

#include <chrono>

#include "app/generation_note.h"
#include "app/link/link_check_note.h"
#include "app/qt_text.h"
#include "core/history_record.h"
#include "core/text_shortening.h"

namespace quorvel::app {
namespace {

QString failure_of(const core::BatchLink& link, const QString& service) {
  if (link.state == core::LinkState::refused) return QString::fromStdString(link.refusal);
  if (!link.generation) return QString::fromUtf8("未发送");
  // A link that came back but leads elsewhere: what its check found.
  if (link.generation->has_short_link() && link.check) return describe_check(*link.check).tooltip;
  // Only the placeholder is used here, and the time goes into the tooltip alone, so zero will do.
  // An empty placeholder means the note found nothing wrong, hence the fallback words.
  const QString reason =
      describe_generation(*link.generation, service, std::chrono::milliseconds(0)).placeholder;
  return reason.isEmpty() ? QString::fromUtf8("回复中没有短链") : reason;
}

}  // namespace

LinksReplaced replace_links_in_text(std::string_view utf8_text, const TextService& service,
                                    core::BatchOptions options, const KeepInHistory& keep) {
  options.request = service.request;
  const QString service_name = to_qstring(service.name);
  LinksReplaced replaced;
  const core::ShortenedText shortened =
      core::shorten_links_in_text(utf8_text, std::move(options), [&](const core::BatchLink& link) {
        if (link.state != core::LinkState::made && replaced.first_failure.isEmpty())
          replaced.first_failure = failure_of(link, service_name);
        // An address that stands three times in the text is listed and kept once: its repeats stop
        // here, as do links that have no generation.
        if (link.is_repeat() || !link.generation) return;
        if (link.state == core::LinkState::made) replaced.links.push_back(link.short_link());
        std::optional<history::NewEntry> entry = core::history_entry(
            link.sent, core::AddressForm::utf8, {service.name, service.method, service.api_path},
            *link.generation, core::history_time_now());
        if (!entry) return;
        if (link.check) entry->verification = std::string(core::verdict_word(link.check->verdict));
        keep(std::move(*entry));
      });
  replaced.text = shortened.text;
  replaced.summary = shortened.summary;
  return replaced;
}

}  // namespace quorvel::app
