/*
 * Puts a generation without a short link into one English line. The main function is a ladder of
 * tests: refusals before sending, then transfer failures, then replies that arrived but hold no
 * link; the first that fits gives the line, so the order of the tests is part of the meaning. The
 * numbered wording is a function of its own because the link check and the catalogue load use it
 * too. Replies are converted for the terminal and quoted before they enter a line.
 */
#include "front/failure_reason.h"

#include <string_view>

#include "front/cause_text.h"
#include "front/terminal_text.h"
#include "text/code_page.h"

namespace quorvel::front {
namespace {

// What the request function's numbered failures mean to someone at a terminal.
std::string_view failure_meaning(int code, http::TransferCause cause) {
  // The number settles the words except for 712, where the cause decides: none or timed_out gives
  // "did not answer in time", any other cause "gave no usable answer". A number without a case,
  // such as 706, gets the general words at the end.
  switch (code) {
    case 700:
      return "no HTTP support on this system";
    case 701:
      return "the service's address is not an http or https address";
    case 702:
      return "could not open an HTTP session";
    case 703:
      return "could not set up the connection";
    case 704:
      return "could not set up the request";
    case 705:
      return "could not set the time-out";
    case 707:
      return "could not set the credentials";
    case 708:
      return "could not set the cookie handling";
    case 709:
      return "could not set the redirect handling";
    case 710:
      return "the request's header lines could not be sent";
    case 711:
      return "the request could not be sent (no connection, refused, or a TLS failure)";
    case 712:
      // The same number for a reply that never came and for one that came unusable.
      if (cause == http::TransferCause::timed_out || cause == http::TransferCause::none)
        return "the service did not answer in time";
      return "the service gave no usable answer";
    case 713:
      return "the reply broke off";
    case 714:
      return "the reply is larger than allowed";
    case 715:
      return "the request took longer than allowed";
    default:
      return "the request failed";
  }
}

constexpr std::size_t longest_reply_shown = 120;

// The numbered message with the cause the transfer knows, if any, and where a refused redirect led.
std::string failure_with_cause(const core::Generation& generation) {
  std::string text = numbered_failure_text(generation.failure_code, generation.cause);
  // The redirect's address may arrive as UTF-8 or GBK, so it is brought to UTF-8 before quoting.
  // It gets a limit of 2000 where replies get 120.
  if (!generation.refused_redirect.empty())
    text += ": " + quoted_input(text::utf8_or_gbk_to_utf8(generation.refused_redirect).str(), 2000);
  return text;
}

// Needs incomplete_body to hold a value, since it is dereferenced without a test; failure_reason
// checks that first. With 5 of 40 bytes received the line reads "the reply (...) broke off after 5
// of 40 bytes", then the cause if it has words, then the reply so far.
std::string broken_off(const core::Generation& generation, const std::string& reply) {
  std::string text = "the reply (" + english_message(generation) + ") broke off after " +
                     received_bytes_text(*generation.incomplete_body);
  // Added here because english_message leaves the cause's own words out.
  if (const std::string_view cause = cause_text(generation.cause); !cause.empty())
    text += ": " + std::string(cause);
  return text + "; reply so far " + reply;
}

// The caller rules out AddressRefusal::none first and appends "; nothing was sent", so the empty
// result at the end does not reach a message.
std::string address_refusal_text(const core::Generation& generation) {
  switch (generation.address_refusal) {
    case core::AddressRefusal::too_long:
      return "the address is longer than " + std::to_string(core::longest_long_address) + " bytes";
    case core::AddressRefusal::holds_zero_byte:
      return "the address holds a zero byte (NUL)";
    case core::AddressRefusal::not_utf8:
      return "the address is not valid UTF-8";
    case core::AddressRefusal::characters_lost:
      // With 3 lost characters this reads "the address holds 3 character(s) that GBK cannot hold,
      // ...".
      return "the address holds " + std::to_string(generation.lost_characters) +
             " character(s) that GBK cannot hold, and the service does not declare UTF-8";
    case core::AddressRefusal::none:
      break;
  }
  return {};
}

}  // namespace

// A cause without words, as TransferCause::none is, adds no colon: 713 alone gives "713 the reply
// broke off", and a cause with words follows after ": ".
std::string numbered_failure_text(int code, http::TransferCause cause) {
  std::string text = std::to_string(code) + " " + std::string(failure_meaning(code, cause));
  if (const std::string_view words = cause_text(cause); !words.empty()) text += ": " + std::string(words);
  return text;
}

// A failure number outranks the message the request left. The cause is passed on only to choose
// between the two meanings of 712.
std::string english_message(const core::Generation& generation) {
  if (generation.failure_code != 0)
    return std::to_string(generation.failure_code) + " " +
           std::string(failure_meaning(generation.failure_code, generation.cause));
  return terminal_text(generation.message);
}

std::string failure_reason(const core::Generation& generation) {
  // The empty string is the sign of success, so a caller can test the result instead of asking the
  // generation again.
  if (generation.has_short_link()) return {};
  if (generation.address_refusal != core::AddressRefusal::none)
    return address_refusal_text(generation) + "; nothing was sent";
  if (generation.name_refusal == core::NameRefusal::bad_name)
    return "a custom name is 1 to 64 of A-Z a-z 0-9 _ -; nothing was sent";
  if (generation.name_refusal == core::NameRefusal::not_offered)
    return "this service takes no custom name (its document has no Alias); nothing was sent";
  if (!generation.key_failure.empty())
    return "no key for the service, so nothing was sent: " + generation.key_failure;
  // Has to come after the refusals above: they also stop a request before it is sent, but have
  // reasons of their own. What is still unsent here is put down to the method.
  if (!generation.sent) return "the service's method is neither GET nor POST, so nothing was sent";
  if (!generation.service_refusal.empty())
    return "the service refused: " +
           quoted_input(terminal_text(generation.service_refusal), longest_reply_shown);
  // Without a status there is no reply worth quoting, so the number and cause are the whole line.
  // A failure that has a status goes on, so that the line can also show what had arrived: 711 with
  // status 0 ends here, 714 with status 200 does not.
  if (generation.failure_code != 0 && generation.status_code == 0) return failure_with_cause(generation);
  const std::string reply = quoted_input(terminal_text(generation.reply), longest_reply_shown);
  // Tested ahead of the failure number, so a generation that has both gets the line with the byte
  // count.
  if (generation.incomplete_body) return broken_off(generation, reply);
  if (generation.failure_code != 0) return failure_with_cause(generation) + "; reply so far " + reply;
  // Only 200 to 299 goes on to the tests of the content; 302 and 404 both end here with the reply
  // quoted.
  if (generation.status_code < 200 || generation.status_code > 299)
    return "the service answered " + english_message(generation) + ": " + reply;
  // A key was found in the reply but nothing came out under it. This must precede the test for an
  // empty result below, which would call such a reply empty.
  if (!generation.reply_key.empty() && generation.shown.empty())
    return "the reply names '" + std::string(generation.reply_key) +
           "' but holds no short link under it: " + reply;
  if (generation.answered_no_web_address())
    return "the service answered something that is not a web address: " +
           quoted_input(terminal_text(generation.shown), longest_reply_shown);
  // By now the status is 2xx, no transfer failure is left and no key was named, so an empty result
  // is put down to an empty reply.
  if (generation.shown.empty()) return "the reply is empty";
  return "the reply is no short link: " + reply;
}

}  // namespace quorvel::front
