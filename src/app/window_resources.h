// The icon and the tip picture, compiled into the window library.
#pragma once

#include <QIcon>

namespace quorvel::app {

// The name the desktop entry, the AppStream data and the installed icons share.
inline constexpr char desktop_id[] = "io.github.quorvel.Quorvel";

// Registers the resources once; the linker would otherwise drop them from the
// static library. Call before reading ":/quorvel/...".
void register_window_resources();

// The installed icon of the current theme, else the one built in (as when
// running from the build folder).
QIcon window_icon();

}  // namespace quorvel::app
