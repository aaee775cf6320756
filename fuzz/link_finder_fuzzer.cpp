// Input: any text. Every link found is a substring that starts with http://
// or https:// (any letter case) and holds more than its scheme; the links
// stand in order without overlapping; and a text rebuilt with each link
// replaced by itself, or with only some replaced, keeps every other byte.
// The address sent for a link, its character references decoded, is never
// longer than the link: no reference is shorter than its character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/link_finder.h"
#include "text/case.h"

namespace {

bool starts_with_scheme(std::string_view link) {
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (link.size() > scheme.size() &&
        quorvel::text::equal_ignoring_ascii_case(link.substr(0, scheme.size()), scheme))
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<quorvel::core::LinkSpan> spans = quorvel::core::find_links(text);

  std::size_t previous_end = 0;
  std::vector<std::optional<std::string>> themselves;
  std::vector<std::optional<std::string>> marked;
  for (const quorvel::core::LinkSpan& span : spans) {
    if (span.offset < previous_end || span.offset + span.length > text.size()) std::abort();
    if (!starts_with_scheme(span.in(text))) std::abort();
    if (quorvel::core::link_address(text, span, quorvel::core::TextKind::html).size() > span.length)
      std::abort();
    previous_end = span.offset + span.length;
    themselves.emplace_back(std::string(span.in(text)));
    marked.emplace_back("\x01");
  }
  if (quorvel::core::replace_links(text, spans, themselves) != text) std::abort();
  if (quorvel::core::replace_links(text, spans, std::vector<std::optional<std::string>>(spans.size())) !=
      text)
    std::abort();
  // Each link becomes one byte: what is left is exactly the text outside the links.
  std::string outside;
  std::size_t copied = 0;
  for (const quorvel::core::LinkSpan& span : spans) {
    outside.append(text.substr(copied, span.offset - copied)) += '\x01';
    copied = span.offset + span.length;
  }
  outside.append(text.substr(copied));
  if (quorvel::core::replace_links(text, spans, marked) != outside) std::abort();
  return 0;
}
