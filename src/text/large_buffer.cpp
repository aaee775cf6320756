/*
 * Reserves string capacity and, from 2 MiB up, advises the kernel to back the whole pages inside
 * that allocation with huge pages.
 */
#include "text/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace quorvel::text {

namespace {
constexpr std::size_t huge_page = std::size_t{2} << 20;
constexpr std::uintptr_t page_mask = ~std::uintptr_t{4095};
}  // namespace

void reserve_large(std::string& buffer, std::size_t size) {
  buffer.reserve(size);
  if (size < huge_page) return;
  const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
  // madvise needs a page-aligned start, so the range shrinks inward: a start of 0x1010 becomes
  // 0x2000.
  const std::uintptr_t first_page = (start + 4095) & page_mask;
  const std::uintptr_t end_page = (start + buffer.capacity()) & page_mask;
  // Only a hint: where huge pages are unavailable nothing changes.
  if (end_page > first_page)
    ::madvise(reinterpret_cast<void*>(first_page), end_page - first_page, MADV_HUGEPAGE);
}

}  // namespace quorvel::text
