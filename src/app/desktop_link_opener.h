// Opens a web address in the user's default browser through the desktop
// services; the address is handed over as a URL, never as a command line.
#pragma once

#include "app/short_link_opening.h"

namespace quorvel::app {

class DesktopLinkOpener final : public LinkOpener {
 public:
  void open(std::string_view address) override;
};

}  // namespace quorvel::app
