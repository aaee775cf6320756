#include "core/link_answer.h"

#include <algorithm>

#include "core/generation.h"
#include "core/status_code.h"
#include "http/http_request.h"
#include "text/trim.h"

namespace quorvel::core {
namespace {

// A redirect's body is a line or two; a page in its place is never read whole.
constexpr std::size_t answer_max_body_size = std::size_t{256} << 10;
// A server that drips its answer ends the request too.
constexpr int deadline_per_timeout = 3;

}  // namespace

LinkAnswer ask_link(std::string_view link, const LinkRequestOptions& options) {
  http::HttpRequestOptions request;
  request.url = link;
  request.disable_redirects = true;
  request.proxy = options.proxy;
  request.timeout_seconds = options.timeout_seconds;
  request.max_body_size = answer_max_body_size;
  request.deadline = std::chrono::seconds(std::max(options.timeout_seconds, 1) * deadline_per_timeout);
  http::HttpResponse response;
  http::http_request(request, response);
  LinkAnswer answer;
  answer.status_code = status_code_of(response.raw_headers.view());
  answer.location = text::trim_text(response.location);
  answer.message = response.message;
  answer.failure_code = numbered_failure_code(response.message.view());
  answer.cause = response.cause;
  return answer;
}

bool is_redirect(int status_code) {
  return status_code == 301 || status_code == 302 || status_code == 303 || status_code == 307 ||
         status_code == 308;
}

}  // namespace quorvel::core
