// Trimming ASCII and full-width spaces from both ends of a text.
#pragma once

#include <string_view>

#include "text/text.h"

namespace quorvel::text {

Text trim_text(std::string_view text);

}  // namespace quorvel::text
