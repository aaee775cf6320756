// Reading and comparing web addresses: a redirect target resolved against the
// link that answered it, and two addresses compared after the usual
// normalisation (letter case of scheme, host and percent-escapes; unreserved
// characters unescaped; default port dropped; an empty path as "/").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::core {

// An absolute http or https address in its comparable form. Non-ASCII text,
// given or escaped, is compared as UTF-8: bytes that are no UTF-8 are read as
// GBK, so an address sent in one charset compares equal to its form in the
// other.
struct WebAddress {
  std::string scheme;  // "http" or "https"
  std::string origin;  // user-info, ASCII host (xn--) and any non-default port
  std::string rest;    // path, query and fragment
  // Where a request goes: the host of `origin` without user-info or a final
  // dot, and the port, given or the scheme's default.
  std::string host;
  int port = 0;
  bool default_port = true;

  friend bool operator==(const WebAddress&, const WebAddress&) = default;
};

// Nothing for anything but an absolute http or https address. With
// `default_https`, an address without a scheme ("example.com/x") reads as https.
std::optional<WebAddress> read_web_address(std::string_view address, bool default_https = false);

// An address a shortening service may be sent: not blank, and of no scheme
// but http and https (never javascript:, data:, file:, mailto:). One without
// a scheme ("example.com/x", "localhost:8080") goes as it stands.
bool is_address_to_shorten(std::string_view address);

// The same resource: equal but for http in place of https or the reverse.
bool same_resource(const WebAddress& a, const WebAddress& b);

// Requests to both reach the same port: the same number, or each its scheme's
// default, as http and https addresses of one site are.
bool same_port(const WebAddress& a, const WebAddress& b);

// An IP literal in the one form addresses compare in: IPv4 dotted, an
// IPv4-mapped IPv6 address as its IPv4 form, other IPv6 in brackets as
// inet_ntop writes it. Takes IPv6 with or without brackets, a zone dropped;
// nothing for a host name.
std::optional<std::string> canonical_ip_literal(std::string_view host);

// A redirect target resolved against the address that answered it (relative
// and protocol-relative targets allowed): the absolute address, UTF-8, in
// libcurl's spelling, whatever its scheme; nothing when it cannot be read.
std::optional<std::string> resolve_location(std::string_view location, std::string_view base);

// A host name in both forms, so a look-alike cannot pass as another.
struct HostForms {
  std::string unicode;  // UTF-8
  std::string ascii;    // with xn-- labels
};

// Both forms of the host of an absolute address (UTF-8 or GBK) when they
// differ; nothing for an ASCII-only host or an address that cannot be read.
std::optional<HostForms> international_host(std::string_view address);

}  // namespace quorvel::core
