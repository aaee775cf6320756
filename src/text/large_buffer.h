// Reserving room for a large text or body.
#pragma once

#include <cstddef>
#include <string>

namespace quorvel::text {

// Reserves `size` bytes; for a large buffer also asks the kernel for huge
// pages, since touching fresh memory page by page can cost more than the
// network transfer that fills it.
void reserve_large(std::string& buffer, std::size_t size);

}  // namespace quorvel::text
