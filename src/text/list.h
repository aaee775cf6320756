// Helpers for text lists.
#pragma once

#include <string_view>

#include "text/text.h"

namespace quorvel::text {

// The 1-based index of the first entry equal to text, -1 when there is none.
int find_in_list(const TextList& list, std::string_view text);

}  // namespace quorvel::text
