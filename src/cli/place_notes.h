// What the help says of where this system keeps Quorvel's files: each a
// paragraph of whole lines, without a line feed at its end.
#pragma once

#include <string_view>

namespace quorvel::cli {

std::string_view history_place_note();
// How own services are kept and numbered.
std::string_view services_place_note();
// Where browser install writes, and the host its manifests name.
std::string_view browser_place_note();

}  // namespace quorvel::cli
