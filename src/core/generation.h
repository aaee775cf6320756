// One generation: fill an interface's request with a long address, send it
// and read the short link out of the reply. Front ends read their own
// controls or arguments and hand the plain values in.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/key_mask.h"
#include "core/own_request.h"
#include "http/http_request.h"
#include "text/text.h"

namespace quorvel::core {

// The request of one interface row.
struct RequestDescription {
  text::Text method;         // exactly "GET" or "POST"; anything else sends nothing
  text::Text data_template;  // "$Url$", in any letter case, marks where the encoded address goes
  text::Text api_path;
  text::Text charset;  // "UTF-8" in any letter case: the address is encoded from UTF-8; else from GBK
  std::optional<OwnRequestParts> own = std::nullopt;  // set for a service of the user's own
  // Appended to the filled data for a name of the user's choosing; "$Alias$"
  // marks the name. "" when the service takes no names.
  text::Text alias{};
};

// How the caller holds the long address.
enum class AddressForm { gbk, utf8 };

struct GenerationOptions {
  text::Text proxy;         // host:port; "" for a direct connection
  int timeout_seconds = 0;  // below 1: the request function's default
  AddressForm address_form = AddressForm::gbk;
  std::size_t max_reply_size = http::generation_max_body_size;  // a larger reply fails with 714
  text::Text custom_name;  // a short link of this name, "" for the service's own choice
  // Send whatever address is given, as the window sends what its box holds;
  // else only an address is_address_to_shorten takes goes out.
  bool any_address = false;
};

// Why a custom name was refused before anything was sent.
enum class NameRefusal {
  none,
  bad_name,     // not 1 to 64 of A-Z a-z 0-9 _ -
  not_offered,  // the interface has no Alias text
};

// Why the long address was refused before anything was sent: it would have
// gone out changed, or could not have gone out at all.
enum class AddressRefusal {
  none,
  too_long,         // longer than longest_long_address bytes; looked at before anything is copied
  holds_zero_byte,  // no text a request carries holds a NUL
  not_utf8,         // given as UTF-8 but malformed
  characters_lost,  // characters the request's charset cannot hold; `lost_characters` says how many
  not_web_address,  // blank, or of a scheme other than http and https (javascript:, data:, file:)
};

// The longest long address sent, in bytes: percent-encoded and put into a
// request line, three times this still stays under libcurl's limit for an address.
inline constexpr std::size_t longest_long_address = std::size_t{2} << 20;

// What one generation did.
struct Generation {
  bool sent = false;      // false: the method was neither GET nor POST and nothing happened
  text::Text shown;       // what the result box shows
  std::string reply_key;  // the reply key found first; "" when none occurs
  text::Text message;     // the request's numbered failure message or status text ("200 OK")
  int failure_code = 0;   // the number of the request's failure message (700...), else 0
  int status_code = 0;    // from the status line; 0 when no response arrived
  text::Text reply;
  // Characters of the address the request's charset cannot hold; the address was then refused.
  int lost_characters = 0;
  NameRefusal name_refusal = NameRefusal::none;           // then nothing was sent
  AddressRefusal address_refusal = AddressRefusal::none;  // then nothing was sent
  text::Text service_refusal;  // the reply's "errormessage" member (a name taken, ...); "" when none
  // Set when the reply broke off after its headers: `reply` is the part that came.
  std::optional<http::IncompleteBody> incomplete_body;
  http::TransferCause cause = http::TransferCause::none;  // why the request failed or broke off
  text::Text refused_redirect;  // with a refused redirect's cause: where it led, masked
  // An own service's key could not be had: why, and nothing was sent. Never holds the key.
  std::string key_failure;
  // The wait a busy service (429, 503) asks for before it is asked again.
  std::optional<std::chrono::seconds> retry_after;
  // The key an own service was sent, so that what follows (the link's check)
  // hides it too; every text above already has it hidden.
  KeyMask key_mask;

  // A short link to hand on: a whole reply with a 2xx status and a one-word
  // result that is no refusal and an http or https address.
  bool has_short_link() const;
  // All of that but the last: the one word is no web address (javascript:,
  // file:, a share's name), so it is no link, though the result box shows it.
  bool answered_no_web_address() const;
  // Nothing was sent for a reason the user is told: no key, or an address that would go out changed.
  bool unsent_with_reason() const { return !key_failure.empty() || address_refusal != AddressRefusal::none; }
};

Generation generate(const RequestDescription& request, std::string_view long_address,
                    const GenerationOptions& options = {});

// 1 to 64 of A-Z a-z 0-9 _ -: a name any service takes in a path, sent as it stands.
bool is_valid_custom_name(std::string_view name);
// The Alias text with "$Alias$" (any letter case) filled with the name; "" without a name.
text::Text filled_alias(std::string_view alias, std::string_view custom_name);

// The number of one of the request function's failure messages (700...); 0 for any other text.
int numbered_failure_code(std::string_view message);

// The address percent-encoded for the request's charset.
struct EncodedAddress {
  text::Text encoded;
  int lost_characters = 0;
};
EncodedAddress encode_address(std::string_view long_address, AddressForm form, std::string_view charset);

}  // namespace quorvel::core
