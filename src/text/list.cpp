// Helpers for text lists.
#include "text/list.h"

#include "internal/byte_counts.h"

namespace quorvel::text {

int find_in_list(const TextList& list, std::string_view text) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Whole byte strings are compared, so letter case counts and an empty text matches only an
    // empty entry.
    if (list[i].view() == text) return detail::position_of_offset(i);
  }
  return -1;
}

}  // namespace quorvel::text
