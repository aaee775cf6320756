// A link's QR code as SVG text, for a page to show without drawing it itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::host {

// Black modules on white, one unit per module, the quiet zone included;
// nothing when the text is empty or too long for any symbol.
std::optional<std::string> qr_svg(std::string_view text);

}  // namespace quorvel::host
