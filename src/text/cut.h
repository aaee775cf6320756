// Lengths, joining and cutting. Cutting by position counts bytes and may split
// a double-byte character; cutting around a delimiter finds it by characters.
#pragma once

#include <initializer_list>
#include <string_view>

#include "text/text.h"

namespace quorvel::text {

int text_length(std::string_view text);
Text concat_text(std::initializer_list<std::string_view> parts);
Text blank_text(int n);

Text left_text(std::string_view text, int n);
Text right_text(std::string_view text, int n);
Text mid_text(std::string_view text, int start, int n);

Text text_right_of(std::string_view text, std::string_view delimiter, int position = 0,
                   bool ignore_case = false);
Text text_left_of(std::string_view text, std::string_view delimiter, int position = 0,
                  bool ignore_case = false);
Text text_between(std::string_view text, std::string_view left, std::string_view right, int start = 0,
                  bool ignore_case = false);

}  // namespace quorvel::text
