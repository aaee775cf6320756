// The check of a new short link: does it lead to the long address it was made
// for? One request to the short link, its redirect never followed, so only the
// shortening service is contacted and never the long address's own site.
#pragma once

#include <string>
#include <string_view>

#include "core/generation.h"
#include "core/link_answer.h"
#include "text/text.h"

namespace quorvel::core {

enum class LinkVerdict { matches, leads_elsewhere, cannot_tell };

// Why a check cannot tell.
enum class UnclearCause {
  none,
  not_a_web_link,       // the short link is no http or https address; nothing was sent
  long_address_unread,  // the long address is no http or https address; nothing was sent
  own_site,             // the short link is on the long address's own site; nothing was sent
  own_site_address,   // the short link's host resolves to an address of the long address's host; nothing was
                      // sent
  request_failed,     // `message` holds the request's numbered failure message
  no_redirect,        // a page or another answer in place of a redirect; `status_code` holds it
  no_target,          // a redirect without a Location, or with an empty one
  unreadable_target,  // a Location with control bytes, or 8 KiB or longer
};

struct LinkCheck {
  LinkVerdict verdict = LinkVerdict::cannot_tell;
  UnclearCause cause = UnclearCause::none;
  int status_code = 0;
  text::Text message;  // the request's numbered failure message (GBK) when it failed
  int failure_code = 0;
  http::TransferCause transfer_cause = http::TransferCause::none;  // why the request failed, when it did
  // Where the link leads, UTF-8: resolved against the short link, or as
  // received when it cannot be resolved (a javascript: target); control bytes
  // shown as "?".
  std::string target;
};

// `short_link` and `long_address` in UTF-8 or GBK, the long address as it was sent.
LinkCheck check_link(std::string_view short_link, std::string_view long_address,
                     const LinkRequestOptions& options = {});

// The check of a generation's short link: an own service's key, in any form,
// is hidden from where it leads and from the message.
LinkCheck check_link(const Generation& generation, std::string_view long_address,
                     const LinkRequestOptions& options = {});

// "matches", "leads_elsewhere" or "cannot_tell": the outcome as the history keeps it.
std::string_view verdict_word(LinkVerdict verdict);

// A Location no program should follow: empty, with control bytes, or 8 KiB or longer.
bool is_unreadable_location(std::string_view location);

}  // namespace quorvel::core
