// One GET to a link without following where it leads: how a short link is
// checked and how `expand` walks a chain, one hop at a time.
#pragma once

#include <string_view>

#include "core/host_addresses.h"
#include "http/transfer_cause.h"
#include "text/text.h"

namespace quorvel::core {

struct LinkRequestOptions {
  text::Text proxy;          // host:port; "" for a direct connection
  int timeout_seconds = 10;  // bounds connecting and a transfer that stalls
  // Tells where the short link's host and the long address's host lead, so a
  // check reaches neither the latter nor another name for it; empty: the system's resolver.
  HostResolver resolve_host{};
};

struct LinkAnswer {
  int status_code = 0;   // 0 when no response arrived
  text::Text location;   // the Location header as received, blanks at its ends trimmed; "" when none
  text::Text message;    // the request's numbered failure message, or the status text
  int failure_code = 0;  // the number of the failure message (700...), else 0
  http::TransferCause cause = http::TransferCause::none;  // why the request failed, as far as it knows
};

// The body is read only up to a small limit and then dropped.
LinkAnswer ask_link(std::string_view link, const LinkRequestOptions& options);

// 301, 302, 303, 307 and 308: the statuses that name where the link leads.
bool is_redirect(int status_code);

}  // namespace quorvel::core
