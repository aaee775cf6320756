// Numbers and character codes as text.
#pragma once

#include <string_view>

#include "text/text.h"

namespace quorvel::text {

Text hex_text(int number);
int char_code(std::string_view text, int position = 1);
Text char_of_code(int code);
Text number_to_text(int number);
Text number_to_text(double number);

}  // namespace quorvel::text
