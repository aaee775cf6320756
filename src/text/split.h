// Splitting a text into a list: at delimiters found by GBK character starts,
// or into its characters.
#pragma once

#include <optional>
#include <string_view>

#include "text/text.h"

namespace quorvel::text {

TextList split_text(std::string_view text, std::string_view delimiter = ",",
                    std::optional<int> max_parts = std::nullopt);
int split_chars(std::string_view text, TextList& list);
Text split_unique(std::string_view text, std::string_view delimiter, bool by_delimiter);

}  // namespace quorvel::text
