// Searching a text by GBK character starts: a match never begins inside a
// double-byte character. Positions count from 1; -1 means not found.
#pragma once

#include <optional>
#include <string_view>

namespace quorvel::text {

int find_text(std::string_view text, std::string_view sought, std::optional<int> start = std::nullopt,
              bool ignore_case = false);
int find_text_reverse(std::string_view text, std::string_view sought, std::optional<int> start = std::nullopt,
                      bool ignore_case = false);

}  // namespace quorvel::text
