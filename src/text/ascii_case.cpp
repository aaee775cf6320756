#include "text/ascii_case.h"

namespace quorvel::text::detail {

bool equal_folding_ascii(const char* a, const char* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (fold_ascii(static_cast<unsigned char>(a[i])) != fold_ascii(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace quorvel::text::detail
