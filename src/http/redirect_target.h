// Where a redirect leads: its Location value resolved against the address
// of the request it answered.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::http {

struct UrlOrigin {
  std::string scheme;  // lower case
  std::string host;    // "" for a scheme without one (file:)
  std::string port;    // the scheme's default when the URL gives none

  bool operator==(const UrlOrigin&) const = default;
};

struct RedirectTarget {
  std::string url;
  UrlOrigin origin;
};

// Nothing when the value cannot be read as a URL or a reference.
std::optional<RedirectTarget> resolve_redirect(const std::string& from, std::string_view location);

// Nothing when the URL cannot be read.
std::optional<UrlOrigin> url_origin(const std::string& url);

// The URL to be named in a message: its user information and query, which
// may hold a secret, each replaced by a mark, and without its fragment.
std::string masked_url(const std::string& url);

}  // namespace quorvel::http
