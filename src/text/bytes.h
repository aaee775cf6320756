// Operations on Bytes, the counted byte arrays that may hold zero bytes.
#pragma once

#include <initializer_list>
#include <string_view>

#include "text/text.h"

namespace quorvel::text {

Bytes text_to_bytes(std::string_view text);
Text bytes_to_text(std::string_view bytes);
int bytes_length(std::string_view bytes);
Bytes left_bytes(std::string_view bytes, int n);
Bytes mid_bytes(std::string_view bytes, int start, int n);
Bytes concat_bytes(std::initializer_list<std::string_view> parts);
Bytes blank_bytes(int n);
Bytes bytes_from_buffer(const void* buffer, int n);

}  // namespace quorvel::text
