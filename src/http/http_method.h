// The request verbs http_request can send.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace quorvel::http {

// A value outside this list (a cast from a stored number) is sent as GET.
enum class HttpMethod { get, post, head, put, options, delete_, trace, connect };

// In the order of HttpMethod.
inline constexpr std::string_view http_verbs[] = {"GET",     "POST",   "HEAD",  "PUT",
                                                  "OPTIONS", "DELETE", "TRACE", "CONNECT"};

// The verb as it goes on the request line.
constexpr std::string_view verb_of(HttpMethod method) {
  const auto index = static_cast<std::size_t>(method);
  return index < std::size(http_verbs) ? http_verbs[index] : http_verbs[0];
}

}  // namespace quorvel::http
