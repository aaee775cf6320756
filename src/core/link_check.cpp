/*
 * Judges a short link by asking it once and comparing the place its redirect names with the long
 * address. check_link first reads both addresses and compares their hosts, and any of these tests
 * can end the check before ask_link is called. Otherwise judge_answer sorts the reply: a failed
 * request, a missing redirect or an unusable Location leaves the verdict at cannot_tell with a
 * cause, and only a Location that passes those tests gives matches or leads_elsewhere.
 */
#include "core/link_check.h"

#include <algorithm>
#include <optional>

#include "core/web_address.h"
#include "text/code_page.h"

namespace quorvel::core {
namespace {

constexpr std::size_t max_location_size = 8 << 10;

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
// count as a control.
bool is_control(char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7F; }

std::string printable(std::string_view bytes) {
  std::string out = text::utf8_or_gbk_to_utf8(bytes.substr(0, max_location_size)).str();
  std::replace_if(out.begin(), out.end(), is_control, '?');
  return out;
}

LinkCheck unclear(UnclearCause cause) {
  LinkCheck check;
  check.cause = cause;
  return check;
}

// What the answer to the short link says about where it leads.
LinkCheck judge_answer(const LinkAnswer& answer, std::string_view short_link,
                       const WebAddress& long_address) {
  LinkCheck check;
  check.status_code = answer.status_code;
  // Tested before the status, since a request with no response has status 0 and would otherwise be
  // told as no_redirect.
  if (answer.failure_code != 0) {
    check.cause = UnclearCause::request_failed;
    check.message = answer.message;
    check.failure_code = answer.failure_code;
    check.transfer_cause = answer.cause;
    return check;
  }
  if (!is_redirect(answer.status_code)) {
    check.cause = UnclearCause::no_redirect;
    return check;
  }
  const std::string_view location = answer.location.view();
  // Must come before is_unreadable_location, which is also true for an empty Location and would
  // hide this cause.
  if (location.empty()) {
    check.cause = UnclearCause::no_target;
    return check;
  }
  if (is_unreadable_location(location)) {
    check.cause = UnclearCause::unreadable_target;
    check.target = printable(location);
    return check;
  }
  const std::optional<std::string> resolved = resolve_location(location, short_link);
  check.target = resolved ? *resolved : printable(location);
  // A Location that cannot be resolved or read as a web address leaves this empty, so the verdict
  // is leads_elsewhere, not cannot_tell.
  const std::optional<WebAddress> target = resolved ? read_web_address(*resolved) : std::nullopt;
  check.verdict =
      target && same_resource(*target, long_address) ? LinkVerdict::matches : LinkVerdict::leads_elsewhere;
  return check;
}

// Another name (or spelling) for the long address's host on the same port:
// libcurl would connect to that host.
bool reaches_same_machine(const WebAddress& link, const WebAddress& long_address,
                          const HostResolver& resolve) {
  if (!same_port(link, long_address)) return false;
  const std::vector<std::string> theirs = host_addresses(long_address.host, resolve);
  if (theirs.empty()) return false;
  return std::ranges::any_of(host_addresses(link.host, resolve), [&theirs](const std::string& address) {
    return std::ranges::find(theirs, address) != theirs.end();
  });
}

}  // namespace

bool is_unreadable_location(std::string_view location) {
  // The limit itself is refused: 8191 bytes pass, 8192 do not.
  return location.empty() || location.size() >= max_location_size ||
         std::ranges::any_of(location, is_control);
}

LinkCheck check_link(std::string_view short_link, std::string_view long_address,
                     const LinkRequestOptions& options) {
  const std::optional<WebAddress> link = read_web_address(short_link);
  if (!link) return unclear(UnclearCause::not_a_web_link);
  const std::optional<WebAddress> address = read_web_address(long_address, true);
  if (!address) return unclear(UnclearCause::long_address_unread);
  // User-info and the spelling of an IP literal do not change where a request goes.
  if (link->host == address->host && same_port(*link, *address)) return unclear(UnclearCause::own_site);
  // Comes last because it may need to resolve both hosts; the comparison of names above needs no
  // lookup.
  if (reaches_same_machine(*link, *address, options.resolve_host))
    return unclear(UnclearCause::own_site_address);
  return judge_answer(ask_link(short_link, options), short_link, *address);
}

LinkCheck check_link(const Generation& generation, std::string_view long_address,
                     const LinkRequestOptions& options) {
  LinkCheck check = check_link(generation.shown.view(), long_address, options);
  // Hidden only after the verdict is reached, so the mask cannot change the comparison.
  generation.key_mask.hide(check.target);
  generation.key_mask.hide(check.message);
  return check;
}

std::string_view verdict_word(LinkVerdict verdict) {
  switch (verdict) {
    case LinkVerdict::matches:
      return "matches";
    case LinkVerdict::leads_elsewhere:
      return "leads_elsewhere";
    case LinkVerdict::cannot_tell:
      break;
  }
  return "cannot_tell";
}

}  // namespace quorvel::core
