// Splitting the request URL into what the transfer needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::http {

struct RequestUrl {
  std::string transfer_url;  // scheme, host, port and target, ready for the transfer
  std::string target;        // "/" when the URL has no path; its query is then dropped
};

// Only absolute http and https URLs split; URL credentials and the fragment are
// dropped. Spaces and bytes of 0x80 and above in the path and query are
// percent-encoded as they stand; control bytes make the URL unsplittable.
std::optional<RequestUrl> split_request_url(std::string_view url);

}  // namespace quorvel::http
