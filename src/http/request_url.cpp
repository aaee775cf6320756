#include "http/request_url.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>

#include "text/c_handle.h"
#include "text/case.h"
#include "text/code_page.h"
#include "text/host_name.h"
#include "text/url_encoding.h"

namespace quorvel::http {

namespace {

using UrlHandle = text::CHandle<CURLU, curl_url_cleanup>;

bool is_control_byte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// What a browser does with a space or a non-ASCII character in a path or
// query: the character's UTF-8 bytes, each as %XX. Invalid GBK bytes become
// the characters the converter reads them as (U+FFFD or private-use ones).
std::string percent_encode_loose_bytes(std::string_view gbk_part) {
  return text::percent_encode(text::gbk_to_utf8(gbk_part).view(), text::PercentEncoded::spaces_and_non_ascii);
}

std::optional<std::string> url_part(CURLU* handle, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(handle, part, &value, 0) != CURLUE_OK) return std::nullopt;
  std::string copy(value);
  curl_free(value);
  return copy;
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

// libcurl writes numeric IPv4 forms (0x7f.1) as the dotted quad they stand for.
bool same_ipv4_address(const std::string& written, const std::string& parsed) {
  in_addr a{};
  in_addr b{};
  return inet_aton(written.c_str(), &a) != 0 && inet_aton(parsed.c_str(), &b) != 0 && a.s_addr == b.s_addr;
}

bool is_host_name_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

// The host as it goes to libcurl: a name with non-ASCII letters (UTF-8, or
// GBK from a catalogue) in its xn-- form, which every resolver and proxy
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

std::optional<std::string> split_request_url(std::string_view url) {
  if (std::any_of(url.begin(), url.end(),
                  [](char c) { return is_control_byte(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  const auto authority = url.find("://");
  if (authority == std::string_view::npos || !is_scheme(url.substr(0, authority))) return std::nullopt;
  const auto authority_end = url.find_first_of("/?#", authority + 3);
  const std::string_view host =
      written_host(url.substr(authority + 3, std::min(authority_end, url.size()) - authority - 3));
  // libcurl would decode an escaped host (and a zone index) into some other name.
  if (host.empty() || host.find('%') != std::string_view::npos) return std::nullopt;
  const auto ascii_host = transfer_host(host);
  if (!ascii_host) return std::nullopt;
  const std::string_view rest = authority_end == std::string_view::npos ? "" : url.substr(authority_end);
  const bool path_empty = !rest.starts_with('/');

  UrlHandle handle(curl_url());
  if (!handle) return std::nullopt;
  const auto host_start = static_cast<std::size_t>(host.data() - url.data());
  const std::string prepared =
      std::string(url.substr(0, host_start)) + *ascii_host +
      std::string(url.substr(host_start + host.size(), authority_end - host_start - host.size())) +
      percent_encode_loose_bytes(rest);
  if (curl_url_set(handle.get(), CURLUPART_URL, prepared.c_str(), 0) != CURLUE_OK) return std::nullopt;

  const auto scheme = url_part(handle.get(), CURLUPART_SCHEME);
  if (!scheme || (*scheme != "http" && *scheme != "https")) return std::nullopt;
  // The transfer goes to the host the address names, never one libcurl reads differently.
  const auto parsed_host = url_part(handle.get(), CURLUPART_HOST);
  if (!parsed_host || (!text::equal_ignoring_ascii_case(*parsed_host, *ascii_host) &&
                       !same_ipv4_address(*ascii_host, *parsed_host)))
    return std::nullopt;

  // Credentials in the URL are not used; the fragment never travels.
  curl_url_set(handle.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
  curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0);
  if (path_empty) curl_url_set(handle.get(), CURLUPART_QUERY, nullptr, 0);

  return url_part(handle.get(), CURLUPART_URL);
}

}  // namespace quorvel::http
