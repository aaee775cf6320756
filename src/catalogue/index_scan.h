// Reading the interface file names out of the catalogue index. The index is
// scanned as text, never parsed as JSON: an entry is Plug/ (any letter case),
// the name, a double quote and a comma.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace quorvel::catalogue {

// The file names in index order, repeats kept; nothing when the pattern could
// not be run at all.
std::optional<std::vector<text::Text>> interface_file_names(std::string_view index);

}  // namespace quorvel::catalogue
