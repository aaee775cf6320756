// Whether what a clipboard shortening made may take the clipboard's place,
// decided without a display: the clipboard is the user's, and whatever they
// copied while the request was out is never overwritten.
#pragma once

#include <cstddef>
#include <string>

namespace quorvel::core {

// The clipboard as a shortening reads it, when it starts and when its outcome arrives.
struct ClipboardContent {
  std::string text;            // UTF-8; "" for content that is no text, and for marked content
  bool marked_secret = false;  // a password manager's mark; its text is never read

  bool operator==(const ClipboardContent&) const = default;
};

enum class ClipboardPlacing {
  place,              // put the short link (or the text with short links) on the clipboard
  nothing_made,       // no link made: the clipboard keeps what was copied
  leads_elsewhere,    // the link leads elsewhere: kept off the clipboard
  clipboard_changed,  // something else was copied meanwhile: left alone, the link only in the history
  quitting,           // the program is ending: the link only in the history
};

struct ClipboardResult {
  std::size_t made = 0;          // links made and not found leading elsewhere
  bool leads_elsewhere = false;  // the one link made leads elsewhere
  bool quitting = false;         // the program ends once the outcome is told
};

// `read`: the clipboard when the shortening began; `now`: as it is when its outcome arrived.
ClipboardPlacing place_on_clipboard(const ClipboardResult& result, const ClipboardContent& read,
                                    const ClipboardContent& now);

}  // namespace quorvel::core
