/*
 * Converts a generation that gave a short link into a history row in UTF-8, and supplies the row's
 * time in whole seconds.
 */
#include "core/history_record.h"

#include <chrono>

#include "text/code_page.h"

namespace quorvel::core {

std::optional<history::NewEntry> history_entry(std::string_view long_address, AddressForm form,
                                               const RecordedInterface& interface,
                                               const Generation& generation, std::int64_t time) {
  if (!generation.has_short_link()) return std::nullopt;
  history::NewEntry entry;
  entry.time = time;
  // Only the long address follows `form`; the link and the interface's texts are converted from
  // GBK whatever the form.
  entry.long_address =
      form == AddressForm::utf8 ? std::string(long_address) : text::gbk_to_utf8(long_address).str();
  entry.short_link = text::gbk_to_utf8(generation.shown).str();
  entry.service = text::gbk_to_utf8(interface.name).str();
  entry.api_path = text::gbk_to_utf8(interface.api_path).str();
  entry.method = text::gbk_to_utf8(interface.method).str();
  return entry;
}

// The cast drops the fraction of a second.
std::int64_t history_time_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace quorvel::core
