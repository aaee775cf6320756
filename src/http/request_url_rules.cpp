#include "http/request_url_rules.h"

#include <algorithm>

#include "text/case.h"
#include "text/code_page.h"
#include "text/host_name.h"
#include "text/url_encoding.h"

namespace quorvel::http {

namespace {

bool is_control_byte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// What a browser does with a space or a non-ASCII character in a path or
// query: the character's UTF-8 bytes, each as %XX. Invalid GBK bytes become
// the characters the converter reads them as (U+FFFD or private-use ones).
std::string percent_encode_loose_bytes(std::string_view gbk_part) {
  return text::percent_encode(text::gbk_to_utf8(gbk_part).view(), text::PercentEncoded::spaces_and_non_ascii);
}

// The path, query and fragment each encoded alone: a converter that writes
// "?" for a byte it cannot read must not start a query inside the path.
std::string percent_encode_rest(std::string_view gbk_rest) {
  const auto query = std::min(gbk_rest.find_first_of("?#"), gbk_rest.size());
  std::string path = percent_encode_loose_bytes(gbk_rest.substr(0, query));
  for (std::size_t at = path.find('?'); at != std::string::npos; at = path.find('?', at))
    path.replace(at, 1, "%3F");
  return path + percent_encode_loose_bytes(gbk_rest.substr(query));
}

bool is_scheme(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return text::is_ascii_letter(static_cast<unsigned char>(c));
  });
}

// The host as the address writes it: after any user@, before any :port.
std::string_view written_host(std::string_view authority) {
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.starts_with('[')) return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.rfind(':'));
}

bool is_host_name_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

// The host as it goes to the transfer: a name with non-ASCII letters (UTF-8,
// or GBK from a catalogue) in its xn-- form, which every resolver and proxy
// reads; nothing when the name breaks the rules of host names.
std::optional<std::string> transfer_host(std::string_view host) {
  if (text::is_ascii(host)) return std::string(host);
  std::optional<std::string> ascii = text::host_to_ascii(text::utf8_or_gbk_to_utf8(host).view());
  // The mapping lets through what only the stricter host rules forbid (a
  // full-width ％ becomes "%"); sent, such a name would be another host.
  if (ascii && !std::all_of(ascii->begin(), ascii->end(), is_host_name_byte)) return std::nullopt;
  return ascii;
}

}  // namespace

std::optional<PreparedUrl> prepare_request_url(std::string_view url) {
  if (std::any_of(url.begin(), url.end(),
                  [](char c) { return is_control_byte(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  const auto authority = url.find("://");
  if (authority == std::string_view::npos || !is_scheme(url.substr(0, authority))) return std::nullopt;
  const auto authority_end = url.find_first_of("/?#", authority + 3);
  const std::string_view host =
      written_host(url.substr(authority + 3, std::min(authority_end, url.size()) - authority - 3));
  // A parser would decode an escaped host (and a zone index) into some other name.
  if (host.empty() || host.find('%') != std::string_view::npos) return std::nullopt;
  auto ascii_host = transfer_host(host);
  if (!ascii_host) return std::nullopt;
  const std::string_view rest = authority_end == std::string_view::npos ? "" : url.substr(authority_end);
  const auto host_start = static_cast<std::size_t>(host.data() - url.data());
  std::string prepared =
      std::string(url.substr(0, host_start)) + *ascii_host +
      std::string(url.substr(host_start + host.size(), authority_end - host_start - host.size())) +
      percent_encode_rest(rest);
  return PreparedUrl{std::move(prepared), std::move(*ascii_host), !rest.starts_with('/')};
}

}  // namespace quorvel::http
