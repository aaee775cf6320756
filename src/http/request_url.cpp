#include "http/request_url.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include "http/request_url_rules.h"
#include "text/c_handle.h"
#include "text/case.h"

namespace quorvel::http {

namespace {

using UrlHandle = text::CHandle<CURLU, curl_url_cleanup>;

std::optional<std::string> url_part(CURLU* handle, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(handle, part, &value, 0) != CURLUE_OK) return std::nullopt;
  std::string copy(value);
  curl_free(value);
  return copy;
}

// libcurl writes numeric IPv4 forms (0x7f.1) as the dotted quad they stand for.
bool same_ipv4_address(const std::string& written, const std::string& parsed) {
  in_addr a{};
  in_addr b{};
  return inet_aton(written.c_str(), &a) != 0 && inet_aton(parsed.c_str(), &b) != 0 && a.s_addr == b.s_addr;
}

}  // namespace

std::optional<std::string> split_request_url(std::string_view url) {
  const auto prepared = prepare_request_url(url);
  if (!prepared) return std::nullopt;
  const std::string& ascii_host = prepared->ascii_host;
  UrlHandle handle(curl_url());
  if (!handle) return std::nullopt;
  if (curl_url_set(handle.get(), CURLUPART_URL, prepared->url.c_str(), 0) != CURLUE_OK) return std::nullopt;

  const auto scheme = url_part(handle.get(), CURLUPART_SCHEME);
  if (!scheme || (*scheme != "http" && *scheme != "https")) return std::nullopt;
  // The transfer goes to the host the address names, never one libcurl reads differently.
  const auto parsed_host = url_part(handle.get(), CURLUPART_HOST);
  if (!parsed_host || (!text::equal_ignoring_ascii_case(*parsed_host, ascii_host) &&
                       !same_ipv4_address(ascii_host, *parsed_host)))
    return std::nullopt;

  // Credentials in the URL are not used; the fragment never travels.
  curl_url_set(handle.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
  curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0);
  if (prepared->path_empty) curl_url_set(handle.get(), CURLUPART_QUERY, nullptr, 0);

  return url_part(handle.get(), CURLUPART_URL);
}

}  // namespace quorvel::http
