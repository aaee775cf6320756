// What "shorten the clipboard" does with the text it finds there, decided
// without a display so that it is tested on its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::core {

enum class ClipboardPlan {
  shorten_address,  // one web address: shorten it
  replace_links,    // a text holding links: each replaced by its short link, the rest kept
  refuse,           // send nothing; `refusal` says why
};

enum class ClipboardRefusal {
  none,
  secret,    // a password manager marked the content: never read further, never sent
  empty,     // no text, or only spaces
  too_long,  // more than a clipboard of links holds
  no_link,   // text, but no http or https address
};

struct ClipboardDecision {
  ClipboardPlan plan = ClipboardPlan::refuse;
  ClipboardRefusal refusal = ClipboardRefusal::none;
  std::string address;    // for shorten_address: the address without the spaces around it
  std::size_t links = 0;  // for replace_links: how many the text holds
};

// `text` as UTF-8. `marked_secret`: the clipboard carries a password
// manager's mark, whatever its text.
ClipboardDecision decide_clipboard(std::string_view text, bool marked_secret);

}  // namespace quorvel::core
