// Input: a Location, a zero byte, the short link that answered it, a zero
// byte, the long address. The check and expand never let a Location with
// control bytes through; a resolved address reads back to the same comparable
// form; the comparable form holds only printable ASCII; an address is always
// the same resource as itself, and the comparison is symmetric.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/link_check.h"
#include "core/web_address.h"
#include "fuzz_input.h"

namespace {

using quorvel::core::WebAddress;

bool printable_ascii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F) return false;
  return true;
}

void check_comparable(const WebAddress& address) {
  if (!printable_ascii(address.origin) || !printable_ascii(address.rest) || !address.rest.starts_with('/'))
    std::abort();
  if (!quorvel::core::same_resource(address, address)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view location = quorvel::fuzz::next_part(rest);
  const std::string_view base = quorvel::fuzz::next_part(rest);
  const std::string_view long_address = quorvel::fuzz::next_part(rest);

  const auto sent = quorvel::core::read_web_address(long_address, true);
  if (sent) check_comparable(*sent);
  if (quorvel::core::is_unreadable_location(location)) return 0;
  const auto resolved = quorvel::core::resolve_location(location, base);
  if (!resolved) return 0;
  for (const char c : *resolved)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) std::abort();
  const auto target = quorvel::core::read_web_address(*resolved);
  if (!target) return 0;
  check_comparable(*target);
  if (sent && quorvel::core::same_resource(*sent, *target) != quorvel::core::same_resource(*target, *sent))
    std::abort();
  return 0;
}
