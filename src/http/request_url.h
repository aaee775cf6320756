// Splitting the request URL into what the transfer needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::http {

// The URL the transfer asks for, or nothing when it cannot be split. Only
// absolute http and https URLs split; control bytes make a URL unsplittable.
// The target is "/" when the URL has no path (its query is then dropped);
// credentials and the fragment are dropped; spaces and non-ASCII characters
// (GBK) in the path and query are sent as percent-encoded UTF-8; a host with
// non-ASCII letters (UTF-8 or GBK) goes in its xn-- form, and one that breaks
// the rules of host names does not split.
std::optional<std::string> split_request_url(std::string_view url);

}  // namespace quorvel::http
