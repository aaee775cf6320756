#include "http/http_request.h"

namespace quorvel::http {

text::Text http_request(HttpRequestOptions&, HttpResponse& response) {
  response.message = "700";
  return {};
}

}  // namespace quorvel::http
