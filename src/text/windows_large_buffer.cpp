#include "text/large_buffer.h"

namespace quorvel::text {

// Windows has no hint for huge pages on memory the C++ runtime hands out: the
// reservation alone.
void reserve_large(std::string& buffer, std::size_t size) { buffer.reserve(size); }

}  // namespace quorvel::text
