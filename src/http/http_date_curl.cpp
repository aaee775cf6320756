/*
 * Reads dates through curl_getdate, turning its -1 into nothing.
 */
#include <curl/curl.h>

#include <string>

#include "http/http_date.h"

namespace quorvel::http {

std::optional<std::time_t> read_http_date(std::string_view date) {
  // A string_view need not end in NUL; the copy does.
  const std::time_t when = curl_getdate(std::string(date).c_str(), nullptr);
  if (when == -1) return std::nullopt;
  return when;
}

}  // namespace quorvel::http
