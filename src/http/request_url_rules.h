// The checks and rewriting a request URL gets before the platform's URL
// parser reads it, the same on every platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::http {

struct PreparedUrl {
  std::string url;          // the host in its xn-- form, path and query percent-encoded where needed
  std::string ascii_host;   // as it stands in `url`
  bool path_empty = false;  // nothing, or only a query or fragment, after the authority
};

// Nothing when the URL holds a control byte, has no scheme and "://", or its
// host is empty, escaped or breaks the rules of host names.
std::optional<PreparedUrl> prepare_request_url(std::string_view url);

}  // namespace quorvel::http
