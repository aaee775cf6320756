// The request verbs http_request can send.
#pragma once

#include <string_view>

namespace quorvel::http {

// A value outside this list (a cast from a stored number) is sent as GET.
enum class HttpMethod { get, post, head, put, options, delete_, trace, connect };

// The verb as it goes on the request line.
constexpr std::string_view verb_of(HttpMethod method) {
  switch (method) {
    case HttpMethod::post:
      return "POST";
    case HttpMethod::head:
      return "HEAD";
    case HttpMethod::put:
      return "PUT";
    case HttpMethod::options:
      return "OPTIONS";
    case HttpMethod::delete_:
      return "DELETE";
    case HttpMethod::trace:
      return "TRACE";
    case HttpMethod::connect:
      return "CONNECT";
    case HttpMethod::get:
      break;
  }
  return "GET";
}

}  // namespace quorvel::http
