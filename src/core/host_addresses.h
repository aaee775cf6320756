// The addresses a host name stands for, so that two names, or a name and an
// IP literal, can be told to reach the same machine.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::core {

// Each address as canonical_ip_literal writes it; none when the name does not resolve.
using HostResolver = std::function<std::vector<std::string>(std::string_view host)>;

// The system's resolver (getaddrinfo), as the HTTP layer uses it to connect.
std::vector<std::string> system_host_addresses(std::string_view host);

// An IP literal stands for itself; a name for what `resolve` (empty: the
// system's resolver) gives for it.
std::vector<std::string> host_addresses(std::string_view host, const HostResolver& resolve);

}  // namespace quorvel::core
