// Filling the request of a service of the user's own: $Url$ and $Key$ in the
// API path, the data and the header lines.
#pragma once

#include <string>
#include <string_view>

#include "core/generation.h"
#include "http/http_request.h"

namespace quorvel::core {

struct OwnRequestFilling {
  http::HttpRequestOptions options;  // url, method, body, headers, and whether a key keeps it to its origin
  std::string key;                   // what was put in for $Key$; "" when none was asked for
  std::string failure;               // why nothing can be sent; English, never holding the key
  int lost_characters = 0;           // above 0: nothing else was filled and no key asked for
};

// request.own must be set and the method be GET or POST. A custom name goes
// in through the Alias text, appended to the data.
OwnRequestFilling fill_own_request(const RequestDescription& request, std::string_view long_address,
                                   AddressForm form, std::string_view custom_name = {});

}  // namespace quorvel::core
