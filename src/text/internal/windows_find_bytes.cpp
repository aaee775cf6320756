// The Windows C library has no memmem; the standard library's search stands in.
#include "find_bytes.h"

namespace quorvel::text::detail {

std::size_t find_bytes(std::string_view text, std::string_view sought) { return text.find(sought); }

}  // namespace quorvel::text::detail
