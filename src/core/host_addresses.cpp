/*
 * Gives an IP literal back in canonical form without any lookup, and resolves every other host.
 */
#include "core/host_addresses.h"

#include "core/web_address.h"

namespace quorvel::core {

std::vector<std::string> host_addresses(std::string_view host, const HostResolver& resolve) {
  if (auto literal = canonical_ip_literal(host)) return {std::move(*literal)};
  return resolve ? resolve(host) : system_host_addresses(host);
}

}  // namespace quorvel::core
