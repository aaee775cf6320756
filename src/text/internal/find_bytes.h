// The C library's fastest search for a run of bytes, behind one interface.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel::text::detail {

// The offset of the first occurrence of `sought` in `text`, or npos.
std::size_t find_bytes(std::string_view text, std::string_view sought);

}  // namespace quorvel::text::detail
