// memmem: a linear-time search in the C library.
#include <string.h>

#include "find_bytes.h"

namespace quorvel::text::detail {

std::size_t find_bytes(std::string_view text, std::string_view sought) {
  const void* hit = memmem(text.data(), text.size(), sought.data(), sought.size());
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

}  // namespace quorvel::text::detail
