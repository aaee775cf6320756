#include "http/request_url.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "text/code_page.h"

namespace quorvel::http {

namespace {

struct UrlHandleDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

bool is_control_byte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// What a browser does with a space or a non-ASCII character in a path or
// query: the character's UTF-8 bytes, each as %XX. Invalid GBK bytes become
// the characters the converter reads them as (U+FFFD or private-use ones).
std::string percent_encode_loose_bytes(std::string_view gbk_part) {
  const text::Text utf8 = text::gbk_to_utf8(gbk_part);
  const std::string_view part = utf8.view();
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(part.size());
  for (const char c : part) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ' || byte >= 0x80) {
      encoded += '%';
      encoded += hex[byte >> 4];
      encoded += hex[byte & 0x0F];
    } else {
      encoded += c;
    }
  }
  return encoded;
}

std::optional<std::string> url_part(CURLU* handle, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(handle, part, &value, 0) != CURLUE_OK) return std::nullopt;
  std::string copy(value);
  curl_free(value);
  return copy;
}

}  // namespace

std::optional<std::string> split_request_url(std::string_view url) {
  if (std::any_of(url.begin(), url.end(),
                  [](char c) { return is_control_byte(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  const auto authority = url.find("://");
  if (authority == std::string_view::npos) return std::nullopt;
  const auto authority_end = url.find_first_of("/?#", authority + 3);
  const std::string_view rest = authority_end == std::string_view::npos ? "" : url.substr(authority_end);
  const bool path_empty = !rest.starts_with('/');

  UrlHandle handle(curl_url());
  if (!handle) return std::nullopt;
  const std::string prepared = std::string(url.substr(0, authority_end)) + percent_encode_loose_bytes(rest);
  if (curl_url_set(handle.get(), CURLUPART_URL, prepared.c_str(), 0) != CURLUE_OK) return std::nullopt;

  const auto scheme = url_part(handle.get(), CURLUPART_SCHEME);
  if (!scheme || (*scheme != "http" && *scheme != "https")) return std::nullopt;

  // Credentials in the URL are not used; the fragment never travels.
  curl_url_set(handle.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
  curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0);
  if (path_empty) curl_url_set(handle.get(), CURLUPART_QUERY, nullptr, 0);

  return url_part(handle.get(), CURLUPART_URL);
}

}  // namespace quorvel::http
