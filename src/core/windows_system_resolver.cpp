/*
 * Resolves a host name through Winsock and returns its addresses as distinct literals, in the
 * order the resolver gave them. An empty list stands for every failure, from Winsock not starting
 * to an unknown name.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <memory>

#include "core/host_addresses.h"
#include "core/web_address.h"

namespace quorvel::core {
namespace {

struct AddressListRelease {
  void operator()(ADDRINFOA* list) const { freeaddrinfo(list); }
};

std::optional<std::string> literal_of(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = {};
  const void* bytes = nullptr;
  if (address->sa_family == AF_INET) bytes = &reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
  if (address->sa_family == AF_INET6) bytes = &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
  // A family other than IPv4 or IPv6 leaves bytes null and is skipped.
  if (!bytes || !inet_ntop(address->sa_family, bytes, text, sizeof text)) return std::nullopt;
  return canonical_ip_literal(text);
}

}  // namespace

std::vector<std::string> system_host_addresses(std::string_view host) {
  // Winsock wants starting once per process before its first call; it stays up until the end.
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) return {};
  ADDRINFOA hints{};
  hints.ai_family = AF_UNSPEC;
  // Naming one socket type keeps the resolver from listing an address once per type.
  hints.ai_socktype = SOCK_STREAM;
  ADDRINFOA* found = nullptr;
  if (getaddrinfo(std::string(host).c_str(), nullptr, &hints, &found) != 0) return {};
  // Owns the list from here on, so it is freed on return and if an allocation throws.
  const std::unique_ptr<ADDRINFOA, AddressListRelease> list(found);
  std::vector<std::string> addresses;
  for (const ADDRINFOA* entry = found; entry; entry = entry->ai_next) {
    auto literal = entry->ai_addr ? literal_of(entry->ai_addr) : std::nullopt;
    if (literal && std::ranges::find(addresses, *literal) == addresses.end())
      addresses.push_back(std::move(*literal));
  }
  return addresses;
}

}  // namespace quorvel::core
