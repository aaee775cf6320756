/*
 * Brings web addresses into a form in which different spellings of one resource are equal strings,
 * with libcurl's URL parser doing the splitting. read_web_address parses an address and builds its
 * origin and rest from normalised parts, and same_resource and same_port compare the results.
 * resolve_location and international_host use the same parser for redirects and for host names in
 * two scripts. is_address_to_shorten is a check on the text alone and parses nothing.
 */
#include "core/web_address.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

#include "text/case.h"
#include "text/code_page.h"
#include "text/host_name.h"

namespace quorvel::core {
namespace {

// Lets unique_ptr free the handle on every early return.
struct UrlRelease {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlRelease>;

// Parsing allows spaces, which browsers and services leave unescaped in
// addresses; they are escaped again in the comparable form.
constexpr unsigned parse_flags = CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE;

// A part that is absent and a call that fails both give nothing. libcurl allocates the string, so
// it is copied and released with curl_free.
std::optional<std::string> part_of(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, flags) != CURLUE_OK || !value) return std::nullopt;
  std::string out(value);
  curl_free(value);
  return out;
}

bool is_unreserved(unsigned char c) {
  return text::is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

// Bytes that are never literal in a comparable address.
bool stays_escaped(unsigned char c) {
  // "%" is not in this set: escapes that unescaped_where_equal kept would otherwise be escaped a
  // second time.
  return c <= ' ' || c >= 0x7F ||
         std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
}

// Returns -1 for a character that is no hexadecimal digit.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int lower = text::lower_ascii(static_cast<unsigned char>(c));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

void append_escape(std::string& out, unsigned char byte) {
  constexpr char digits[] = "0123456789ABCDEF";
  out += '%';
  out += digits[byte >> 4];
  out += digits[byte & 0xF];
}

// Escapes of unreserved and non-ASCII bytes undone, the other escapes kept in
// upper case, then non-ASCII text as UTF-8.
std::string unescaped_where_equal(std::string_view component) {
  std::string out;
  out.reserve(component.size());
  for (std::size_t i = 0; i < component.size(); ++i) {
    // Two characters must follow the "%"; a cut or malformed escape such as "%4" or "%zz" is
    // copied as it stands.
    const int high = component[i] == '%' && i + 2 < component.size() ? hex_value(component[i + 1]) : -1;
    const int low = high >= 0 ? hex_value(component[i + 2]) : -1;
    if (low < 0) {
      out += component[i];
      continue;
    }
    // "%7e" is 7 * 16 + 14 = 126, the unreserved "~", and becomes literal. "%2f" is 47, a slash,
    // and stays an escape, since a literal slash would change the path's structure.
    const auto byte = static_cast<unsigned char>(high * 16 + low);
    if (is_unreserved(byte) || byte >= 0x80) {
      out += static_cast<char>(byte);
    } else {
      append_escape(out, byte);
    }
    i += 2;
  }
  // The conversion waits until all escapes are undone, because one character's bytes may be spread
  // over several of them, as in "%C3%A9".
  return text::utf8_or_gbk_to_utf8(out).str();
}

std::string escaped_where_needed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (stays_escaped(byte)) {
      append_escape(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

// Undoes escapes first and then escapes again, so raw and escaped spellings meet: "%7ea%2fb c"
// becomes "~a%2Fb%20c".
std::string normalised_component(std::string_view component) {
  return escaped_where_needed(unescaped_where_equal(component));
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(text::lower_ascii(static_cast<unsigned char>(c)));
  return out;
}

// IP literals in their one form; names the IDNA rules refuse in ASCII lower
// case. Either way spaces and control bytes stay escaped: the IDNA mapping
// turns an ideographic space into a plain one.
std::string comparable_host(std::string_view host) {
  if (auto literal = canonical_ip_literal(host)) return std::move(*literal);
  // A bracketed host that is no valid IP literal skips the IDNA step and is only lowered and
  // escaped.
  if (!host.starts_with('[')) {
    if (const auto ascii = text::host_to_ascii(host)) return escaped_where_needed(*ascii);
  }
  return escaped_where_needed(lower_ascii(host));
}

// "example.com." names the same host as "example.com".
std::string without_final_dot(std::string host) {
  if (host.size() > 1 && host.back() == '.') host.pop_back();
  return host;
}

// The parser takes C strings, so an address with a zero byte would be read only up to that byte.
bool holds_zero(std::string_view bytes) { return bytes.find('\0') != std::string_view::npos; }

std::string origin_of(CURLU* url, const std::string& host) {
  std::string origin;
  if (const auto user = part_of(url, CURLUPART_USER)) origin += normalised_component(*user);
  if (const auto password = part_of(url, CURLUPART_PASSWORD)) origin += ":" + normalised_component(*password);
  if (!origin.empty()) origin += '@';
  origin += host;
  if (const auto port = part_of(url, CURLUPART_PORT, CURLU_NO_DEFAULT_PORT)) origin += ":" + *port;
  return origin;
}

// The port given, or the scheme's default.
int port_number(CURLU* url) {
  const auto digits = part_of(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  // Stays 0 when there is no port to read or its digits do not fit an int.
  int port = 0;
  if (digits) std::from_chars(digits->data(), digits->data() + digits->size(), port);
  return port;
}

std::string rest_of(CURLU* url) {
  const std::string path = part_of(url, CURLUPART_PATH).value_or("");
  // An address without a path and one with just "/" must compare equal.
  std::string rest = path.empty() ? "/" : normalised_component(path);
  if (const auto query = part_of(url, CURLUPART_QUERY)) rest += "?" + normalised_component(*query);
  if (const auto fragment = part_of(url, CURLUPART_FRAGMENT)) rest += "#" + normalised_component(*fragment);
  return rest;
}

}  // namespace

std::optional<WebAddress> read_web_address(std::string_view address, bool default_https) {
  const UrlHandle url(curl_url());
  if (!url || holds_zero(address)) return std::nullopt;
  std::string utf8 = text::utf8_or_gbk_to_utf8(address).str();
  // Without "://", "mailto:a@b" would read as user-info before a host: such an address is no web address.
  const bool guessed = default_https && utf8.find("://") == std::string::npos;
  if (guessed) utf8.insert(0, "https://");
  if (curl_url_set(url.get(), CURLUPART_URL, utf8.c_str(), parse_flags) != CURLUE_OK) return std::nullopt;
  if (guessed && part_of(url.get(), CURLUPART_USER)) return std::nullopt;
  const auto scheme = part_of(url.get(), CURLUPART_SCHEME);
  const auto host = part_of(url.get(), CURLUPART_HOST);
  // The parse flags let any scheme through, so the limit to http and https is set here.
  if (!scheme || (*scheme != "http" && *scheme != "https") || !host || host->empty()) return std::nullopt;
  const std::string comparable = comparable_host(*host);
  return WebAddress{*scheme,
                    origin_of(url.get(), comparable),
                    rest_of(url.get()),
                    without_final_dot(comparable),
                    port_number(url.get()),
                    !part_of(url.get(), CURLUPART_PORT, CURLU_NO_DEFAULT_PORT)};
}

namespace {

// Takes in control bytes as well as the space. The cast keeps bytes from 0x80 up from turning
// negative and counting as blank.
bool is_blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// "name:" before anything else, where what follows is no port number: a
// scheme ("javascript:alert(1)", "file:///x"), never a host ("localhost:8080").
std::optional<std::string_view> scheme_named(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view name = address.substr(0, colon);
  // front() is valid because a colon at position 0 was turned away above.
  const bool scheme_like = text::is_ascii_letter(static_cast<unsigned char>(name.front())) &&
                           std::ranges::all_of(name, [](char c) {
                             return text::is_ascii_letter(static_cast<unsigned char>(c)) ||
                                    (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
                           });
  const bool port_follows =
      colon + 1 < address.size() && address[colon + 1] >= '0' && address[colon + 1] <= '9';
  if (!scheme_like || port_follows) return std::nullopt;
  return name;
}

}  // namespace

// An address without a scheme, such as "example.com/x", passes, and so does "localhost:8080".
// "javascript:alert(1)" fails, as does a text of blanks only.
bool is_address_to_shorten(std::string_view address) {
  const auto first = std::ranges::find_if_not(address, is_blank);
  if (first == address.end()) return false;
  // scheme_named wants a letter at the very start, so leading blanks would hide a scheme from it.
  address.remove_prefix(static_cast<std::size_t>(first - address.begin()));
  const std::optional<std::string_view> scheme = scheme_named(address);
  return !scheme || text::equal_ignoring_ascii_case(*scheme, "http") ||
         text::equal_ignoring_ascii_case(*scheme, "https");
}

// Tries IPv4 first and then IPv6, letting the system parse and print the number so that each
// address has one spelling. A host that is neither gives nothing, which sends comparable_host on
// to the name rules.
std::optional<std::string> canonical_ip_literal(std::string_view host) {
  if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
  host = host.substr(0, host.find('%'));  // an IPv6 zone, "%25eth0" in an address
  const std::string bare(host);
  in_addr v4{};
  if (inet_pton(AF_INET, bare.c_str(), &v4) == 1) {
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &v4, text, sizeof text);
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, bare.c_str(), &v6) != 1) return std::nullopt;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    std::memcpy(&v4, &v6.s6_addr[12], sizeof v4);
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &v4, text, sizeof text);
  }
  char text[INET6_ADDRSTRLEN] = {};
  // The brackets are put on whether or not the input had them: "0:0:0:0:0:0:0:1" and "[::1]" both
  // give "[::1]".
  return "[" + std::string(inet_ntop(AF_INET6, &v6, text, sizeof text)) + "]";
}

bool same_resource(const WebAddress& a, const WebAddress& b) {
  return a.origin == b.origin && a.rest == b.rest;
}

// Two default ports match although their numbers differ, so http on 80 and https on 443 count as
// the same.
bool same_port(const WebAddress& a, const WebAddress& b) {
  return a.port == b.port || (a.default_port && b.default_port);
}

std::optional<std::string> resolve_location(std::string_view location, std::string_view base) {
  const UrlHandle url(curl_url());
  if (!url || holds_zero(location) || holds_zero(base)) return std::nullopt;
  const std::string utf8_base = text::utf8_or_gbk_to_utf8(base).str();
  const std::string utf8_location = text::utf8_or_gbk_to_utf8(location).str();
  if (curl_url_set(url.get(), CURLUPART_URL, utf8_base.c_str(), parse_flags) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, utf8_location.c_str(), parse_flags) != CURLUE_OK)
    return std::nullopt;
  // libcurl decodes escapes in a host name, so "%7F" there comes back as a raw control byte.
  auto resolved = part_of(url.get(), CURLUPART_URL);
  if (resolved && std::ranges::any_of(*resolved, [](char c) {
        return static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) == 0x7F;
      }))
    return std::nullopt;
  return resolved;
}

std::optional<HostForms> international_host(std::string_view address) {
  const UrlHandle url(curl_url());
  if (!url || holds_zero(address)) return std::nullopt;
  const std::string utf8 = text::utf8_or_gbk_to_utf8(address).str();
  if (curl_url_set(url.get(), CURLUPART_URL, utf8.c_str(), parse_flags) != CURLUE_OK) return std::nullopt;
  const auto host = part_of(url.get(), CURLUPART_HOST);
  // The host goes to ASCII and back, so "bücher.example" and "xn--bcher-kva.example" end in the
  // same pair. A failure at any step runs through as nothing, and a name whose two forms are equal
  // has no second form to report.
  const auto ascii = host ? text::host_to_ascii(*host) : std::nullopt;
  const auto unicode = ascii ? text::host_to_unicode(*ascii) : std::nullopt;
  if (!unicode || *unicode == *ascii) return std::nullopt;
  return HostForms{*unicode, *ascii};
}

}  // namespace quorvel::core
