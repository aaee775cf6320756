/*
 * Puts a finished link check into words for a terminal or into a JSON record. Both forms take the
 * reason for an undecided check from one helper, so the wording is the same in each. The target is
 * masked and quoted in the words, but goes into the JSON unchanged.
 */
#include "front/check_outcome.h"

#include "front/failure_reason.h"
#include "front/terminal_text.h"

namespace quorvel::front {
namespace {

// A target is UTF-8 already; only what could steer the terminal is masked.
std::string shown_target(const std::string& target) { return quoted_input(target, 200); }

// Status 0 means there is none to show and leaves the words alone; 200 turns "a redirect without a
// target" into "a redirect without a target (200)".
std::string with_status(std::string words, int status_code) {
  return status_code == 0 ? words : words + " (" + std::to_string(status_code) + ")";
}

// The English of the front ends without a window; the window words the same causes in Chinese
// (app/link/link_check_note.cpp).
std::string unclear_reason(const core::LinkCheck& check) {
  using core::UnclearCause;
  switch (check.cause) {
    case UnclearCause::not_a_web_link:
      return "the short link is no http or https address; not checked";
    case UnclearCause::long_address_unread:
      return "the address is no http or https address; not checked";
    case UnclearCause::own_site:
      return "the short link is on the address's own site; not checked";
    case UnclearCause::own_site_address:
      return "the short link's host resolves to an address of the address's own host; not checked";
    case UnclearCause::request_failed:
      return numbered_failure_text(check.failure_code, check.transfer_cause);
    case UnclearCause::no_redirect:
      return with_status("the service answers a page, not a redirect", check.status_code);
    case UnclearCause::no_target:
      return with_status("a redirect without a target", check.status_code);
    case UnclearCause::unreadable_target:
      return with_status("a redirect with an unreadable target", check.status_code);
    case UnclearCause::none:
      break;
  }
  // Reached for UnclearCause::none, so check_text then ends in a bare "cannot tell: ".
  return {};
}

}  // namespace

std::string check_text(const core::LinkCheck& check) {
  switch (check.verdict) {
    case core::LinkVerdict::matches:
      return "leads to the address";
    case core::LinkVerdict::leads_elsewhere:
      return "leads elsewhere: " + shown_target(check.target);
    case core::LinkVerdict::cannot_tell:
      break;
  }
  // Sits after the switch so that a verdict outside the named ones also reads as undecided, not as
  // a match.
  return "cannot tell: " + unclear_reason(check);
}

nlohmann::ordered_json check_json(const core::LinkCheck& check) {
  // nlohmann reads a braced list of string-led pairs as an object, hence the double braces. The
  // ordered type keeps the members in the order they are added here.
  nlohmann::ordered_json record = {{"outcome", core::verdict_word(check.verdict)}};
  // Target and reason are written in every record, as null when there is nothing to say, so a
  // reader can count on all three members.
  record["target"] =
      check.target.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(check.target);
  record["reason"] = check.verdict == core::LinkVerdict::cannot_tell
                         ? nlohmann::ordered_json(unclear_reason(check))
                         : nlohmann::ordered_json(nullptr);
  return record;
}

}  // namespace quorvel::front
