/*
 * Sorts a clipboard's text into one address to shorten, a text whose links are replaced, or a
 * refusal. The first check that applies decides, so the link search runs only on text without a
 * secret mark and of at most 1 MiB.
 */
#include "core/clipboard_text.h"

#include "core/link_finder.h"
#include "core/web_address.h"

namespace quorvel::core {
namespace {

// Far more than any page of links; a larger clipboard is a file's content, not links to shorten.
constexpr std::size_t max_clipboard_text = 1 << 20;

constexpr std::string_view spaces = " \t\r\n\f\v";

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(spaces);
  if (first == std::string_view::npos) return {};
  // The character at `first` is no space, so the second search finds one too: "  ab " gives first
  // 2, last 3, length 2.
  return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

ClipboardDecision refused(ClipboardRefusal why) { return {ClipboardPlan::refuse, why, {}, 0}; }

}  // namespace

ClipboardDecision decide_clipboard(std::string_view text, bool marked_secret) {
  if (marked_secret) return refused(ClipboardRefusal::secret);
  if (text.size() > max_clipboard_text) return refused(ClipboardRefusal::too_long);
  const std::string_view address = trim(text);
  if (address.empty()) return refused(ClipboardRefusal::empty);
  const bool one_word = address.find_first_of(spaces) == std::string_view::npos;
  // A single word that is no address as a whole is not refused yet; find_links still looks inside
  // it.
  if (one_word && read_web_address(address))
    return {ClipboardPlan::shorten_address, ClipboardRefusal::none, std::string(address), 0};
  const std::size_t links = find_links(text).size();
  if (links > 0) return {ClipboardPlan::replace_links, ClipboardRefusal::none, {}, links};
  return refused(ClipboardRefusal::no_link);
}

}  // namespace quorvel::core
