// The icon and the tip picture, compiled into the window library.
#pragma once

namespace quorvel::app {

// Registers the resources once; the linker would otherwise drop them from the
// static library. Call before reading ":/quorvel/...".
void register_window_resources();

}  // namespace quorvel::app
