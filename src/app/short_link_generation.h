// One click on the generate button: fill the selected interface's request
// with the long address, send it and show the short link from the reply.
#pragma once

#include <string_view>

#include "catalogue/window_controls.h"

namespace quorvel::app {

void generate_short_link(catalogue::WindowControls& window);

// Shows the member of the first reply key found, or the whole reply when the
// reply holds none of the keys.
void show_short_link(catalogue::WindowControls& window, std::string_view reply);

}  // namespace quorvel::app
