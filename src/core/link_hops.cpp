/*
 * Asks a link's address, reads where the reply redirects, and asks that address in turn until a
 * hop ends the chain or the allowed requests are used up. walk keeps the loop and the set of
 * addresses already met, and step judges one reply and fills in where it leads. Keys are masked
 * only once the walk is over, because the walk needs the real addresses to send its requests.
 */
#include "core/link_hops.h"

#include <optional>
#include <set>

#include "core/link_check.h"
#include "core/web_address.h"
#include "text/code_page.h"

namespace quorvel::core {
namespace {

// The address as the walk tells a loop by: its comparable form.
std::string seen_key(const WebAddress& address) {
  return address.scheme + "://" + address.origin + address.rest;
}

// Where one hop leads, or how the chain ends there.
HopsEnd step(LinkHop& hop, std::set<std::string>& seen) {
  const LinkAnswer& answer = hop.answer;
  if (answer.failure_code != 0) return HopsEnd::failed;
  if (!is_redirect(answer.status_code)) return HopsEnd::answer;
  if (is_unreadable_location(answer.location.view())) return HopsEnd::no_target;
  const std::optional<std::string> next = resolve_location(answer.location.view(), hop.address);
  if (!next) {
    hop.next = answer.location.str();
    return HopsEnd::not_web;
  }
  hop.next = *next;
  const std::optional<WebAddress> address = read_web_address(*next);
  if (!address) return HopsEnd::not_web;
  // insert gives false for a key already in the set. With a leading to b and b back to a, the
  // second hop finds a, and the chain ends before a is asked twice.
  if (!seen.insert(seen_key(*address)).second) return HopsEnd::loop;
  return HopsEnd::too_many;  // not yet the end: the caller asks the next hop while it may
}

LinkHops hidden_keys(LinkHops hops, const KeyMask& mask) {
  for (LinkHop& hop : hops.hops) {
    mask.hide(hop.address);
    mask.hide(hop.next);
    mask.hide(hop.answer.location);
    mask.hide(hop.answer.message);
  }
  mask.hide(hops.final_address);
  return hops;
}

LinkHops walk(std::string_view link, int max_hops, const LinkRequestOptions& options) {
  LinkHops hops;
  std::set<std::string> seen;
  std::string address = text::utf8_or_gbk_to_utf8(link).str();
  // step records only the addresses that hops lead to, so the first one is entered here. One that
  // cannot be read is not entered but is still asked.
  if (const auto first = read_web_address(address)) seen.insert(seen_key(*first));
  // With max_hops at 0 or below nothing is asked: the list stays empty and the end is too_many.
  for (int asked = 0; asked < max_hops; ++asked) {
    LinkHop& hop = hops.hops.emplace_back(LinkHop{address, ask_link(address, options), {}});
    hops.end = step(hop, seen);
    if (hops.end != HopsEnd::too_many) {
      if (hops.end == HopsEnd::answer) hops.final_address = address;
      return hops;
    }
    // Copied out now, since the next emplace_back may move the hops and leave the reference
    // dangling.
    address = hop.next;
  }
  hops.end = HopsEnd::too_many;
  return hops;
}

}  // namespace

LinkHops follow_link(std::string_view link, int max_hops, const LinkRequestOptions& options,
                     const KeyMask& mask) {
  return hidden_keys(walk(link, max_hops, options), mask);
}

std::string describe_end(HopsEnd end) {
  switch (end) {
    case HopsEnd::answer:
      return "ends here";
    case HopsEnd::failed:
      return "request failed";
    case HopsEnd::loop:
      return "redirect loop";
    case HopsEnd::not_web:
      return "leads to an address that is not http or https; not followed";
    case HopsEnd::no_target:
      return "redirect without a readable Location";
    case HopsEnd::too_many:
      return "still redirecting after the last allowed hop";
  }
  return {};
}

}  // namespace quorvel::core
