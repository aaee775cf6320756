/*
 * Passes an address to the opener only if it begins with a web scheme, and silently drops other
 * text, whether given directly or read from the result box.
 */
#include "app/short_link_opening.h"

#include "text/case.h"
#include "text/cut.h"

namespace quorvel::app {

namespace {

bool is_web_address(std::string_view text) {
  for (std::string_view scheme : {"http://", "https://"}) {
    // Only the first 7 or 8 characters are compared; what follows the scheme is not looked at.
    if (text::compare_text(text::left_text(text, static_cast<int>(scheme.size())), scheme, false) == 0)
      return true;
  }
  return false;
}

}  // namespace

void open_web_address(std::string_view address, LinkOpener& opener) {
  if (is_web_address(address)) opener.open(address);
}

void open_short_link(catalogue::WindowControls& window, LinkOpener& opener) {
  open_web_address(window.read_text(catalogue::control::short_link).view(), opener);
}

}  // namespace quorvel::app
