// Opening the short link shown in the result box.
#pragma once

#include <string_view>

#include "catalogue/window_controls.h"

namespace quorvel::app {

// Hands a web address to whatever opens it for the user (the desktop's browser).
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual void open(std::string_view address) = 0;  // GBK
};

// Opens the address (GBK) when it is an http:// or https:// address.
void open_web_address(std::string_view address, LinkOpener& opener);

// Opens the result box's text when it is an http:// or https:// address.
void open_short_link(catalogue::WindowControls& window, LinkOpener& opener);

}  // namespace quorvel::app
