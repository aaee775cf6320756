/*
 * Turns a request description and a long address into one HTTP request and the record of what came
 * of it. generate first settles whether the address and the custom name may go out, then fills the
 * request from the catalogue's template or through fill_own_request, and sends nothing when
 * characters were lost or no request came out. The reply is read while the key still stands in it;
 * masking comes last. Callers then ask has_short_link, which weighs status, failure, completeness
 * and refusal text together.
 */
#include "core/generation.h"

#include <algorithm>

#include "core/generation_reply.h"
#include "core/own_request_filling.h"
#include "core/retry_after.h"
#include "core/status_code.h"
#include "core/web_address.h"
#include "http/http_messages.h"
#include "http/http_request.h"
#include "script/json_object.h"
#include "text/case.h"
#include "text/code_page.h"
#include "text/cut.h"
#include "text/replace.h"
#include "text/url_encoding.h"

namespace quorvel::core {
namespace {

constexpr std::string_view url_placeholder = "$Url$";
constexpr std::string_view alias_placeholder = "$Alias$";
constexpr std::size_t longest_custom_name = 64;

bool declares_utf8(std::string_view charset) { return text::compare_text(charset, "UTF-8", false) == 0; }

// ICU writes "?" for every character GBK cannot hold, so the new question marks count them.
int lost_in_conversion(std::string_view utf8, std::string_view gbk) {
  // "a?" followed by an emoji holds one question mark before the conversion and two after it, so
  // one character was lost. GBK's second bytes start at 0x40, above "?" (0x3F), so half of a
  // double-byte character is never counted.
  return static_cast<int>(std::ranges::count(gbk, '?') - std::ranges::count(utf8, '?'));
}

}  // namespace

int numbered_failure_code(std::string_view message) {
  using http::HttpFailure;
  // The request function reports a failure only as text here, so the number is found by comparing
  // with each message. A failure left out of this list would give 0, which gave_one_word takes for
  // no failure.
  for (const HttpFailure failure :
       {HttpFailure::platform_unusable, HttpFailure::url_unsplittable, HttpFailure::session,
        HttpFailure::connection, HttpFailure::request, HttpFailure::timeouts, HttpFailure::credentials,
        HttpFailure::cookie_option, HttpFailure::redirect_option, HttpFailure::headers, HttpFailure::send,
        HttpFailure::no_response, HttpFailure::read, HttpFailure::body_too_large,
        HttpFailure::deadline_passed}) {
    if (message == http::http_failure_message(failure).view()) return static_cast<int>(failure);
  }
  return 0;
}

bool is_valid_custom_name(std::string_view name) {
  // The length is in bytes, which equals characters because the test that follows admits ASCII
  // alone.
  return !name.empty() && name.size() <= longest_custom_name && std::ranges::all_of(name, [](char c) {
    return text::is_ascii_letter(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

text::Text filled_alias(std::string_view alias, std::string_view custom_name) {
  if (custom_name.empty()) return {};
  // The name goes in unencoded and unchecked; generate has passed it through name_refusal before
  // this is reached.
  return text::replace_pairs(alias, std::nullopt, 0, false, alias_placeholder, custom_name);
}

namespace {

// A whole 2xx reply whose result is one word and no refusal: what a short link looks like.
bool gave_one_word(const Generation& generation) {
  if (!generation.sent || generation.failure_code != 0 || generation.incomplete_body ||
      generation.status_code < 200 || generation.status_code > 299 || generation.shown.empty() ||
      !generation.service_refusal.empty())
    return false;
  // Without the cast, a GBK byte of 0x80 or more would be negative where char is signed and pass
  // for a space or control character.
  return std::ranges::none_of(generation.shown.view(),
                              [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

}  // namespace

bool Generation::has_short_link() const {
  return gave_one_word(*this) && read_web_address(shown.view()).has_value();
}

bool Generation::answered_no_web_address() const {
  return gave_one_word(*this) && !read_web_address(shown.view());
}

EncodedAddress encode_address(std::string_view long_address, AddressForm form, std::string_view charset) {
  if (declares_utf8(charset)) {
    // A UTF-8 address goes out as it stands; a GBK one as its UTF-8 form.
    return {text::url_encode(long_address, false, form == AddressForm::gbk), 0};
  }
  // The address is already in the request's charset, so its bytes are encoded as they are and
  // nothing can be lost. Any charset other than UTF-8 is treated as GBK.
  if (form == AddressForm::gbk) return {text::url_encode(long_address, false, false), 0};
  const text::Text gbk = text::utf8_to_gbk(long_address);
  // The loss is counted on the raw GBK text, before percent-encoding would turn its question marks
  // into escapes.
  return {text::url_encode(gbk, false, false), lost_in_conversion(long_address, gbk)};
}

namespace {

// The catalogue's request: the data template filled with the address, then
// the Alias text with the custom name; nothing when the method is unknown.
std::optional<http::HttpRequestOptions> catalogue_request(const RequestDescription& request,
                                                          std::string_view long_address,
                                                          const GenerationOptions& options,
                                                          Generation& generation) {
  const EncodedAddress address = encode_address(long_address, options.address_form, request.charset);
  generation.lost_characters = address.lost_characters;
  // The name is filled into the Alias text alone, which is then appended: "u=$Url$" with
  // "&n=$Alias$" and the name "abc" gives "u=", the encoded address, then "&n=abc".
  const text::Text filled =
      text::replace_pairs(request.data_template, std::nullopt, 0, false, url_placeholder, address.encoded) +
      filled_alias(request.alias, options.custom_name.view());

  http::HttpRequestOptions http_options;
  // The true makes the comparison case-sensitive, so "post" matches neither branch and no request
  // is made.
  if (text::compare_text(request.method, "POST", true) == 0) {
    http_options.url = request.api_path;
    http_options.method = http::HttpMethod::post;
    http_options.body_text = filled;
  } else if (text::compare_text(request.method, "GET", true) == 0) {
    // No separator is put between the two, so the "?" of a query has to come from the path or the
    // template.
    http_options.url = text::concat_text({request.api_path, filled});
  } else {
    return std::nullopt;
  }
  return http_options;
}

bool is_get_or_post(std::string_view method) {
  return text::compare_text(method, "POST", true) == 0 || text::compare_text(method, "GET", true) == 0;
}

// What can be told of the address before it is copied or converted: its length first, so a
// huge one is refused without being read.
AddressRefusal address_refusal(std::string_view long_address, const GenerationOptions& options) {
  if (long_address.size() > longest_long_address) return AddressRefusal::too_long;
  if (long_address.find('\0') != std::string_view::npos) return AddressRefusal::holds_zero_byte;
  if (options.address_form == AddressForm::utf8 && !text::is_utf8(long_address))
    return AddressRefusal::not_utf8;
  // Comes after the length, NUL and UTF-8 checks, so `any_address` lifts this rule alone and those
  // still hold.
  if (!options.any_address && !is_address_to_shorten(long_address)) return AddressRefusal::not_web_address;
  return AddressRefusal::none;
}

NameRefusal name_refusal(const RequestDescription& request, std::string_view custom_name) {
  if (custom_name.empty()) return NameRefusal::none;
  // A malformed name is reported as such even when the interface takes no names at all.
  if (!is_valid_custom_name(custom_name)) return NameRefusal::bad_name;
  return request.alias.empty() ? NameRefusal::not_offered : NameRefusal::none;
}

}  // namespace

Generation generate(const RequestDescription& request, std::string_view long_address,
                    const GenerationOptions& options) {
  Generation generation;
  std::optional<http::HttpRequestOptions> prepared;
  std::string key;
  generation.address_refusal = address_refusal(long_address, options);
  if (generation.address_refusal != AddressRefusal::none) return generation;
  generation.name_refusal = name_refusal(request, options.custom_name.view());
  if (generation.name_refusal != NameRefusal::none) return generation;
  // Both branches leave `prepared` empty when there is nothing to send: an unknown method in
  // either, or a key that could not be had in the second.
  if (!request.own) {
    prepared = catalogue_request(request, long_address, options, generation);
  } else if (is_get_or_post(request.method)) {
    OwnRequestFilling filling =
        fill_own_request(request, long_address, options.address_form, options.custom_name.view());
    generation.lost_characters = filling.lost_characters;
    generation.key_failure = std::move(filling.failure);
    // The filled options are taken over only when the key was had, so a key failure ends at the
    // `prepared` test below with its reason already recorded.
    if (generation.key_failure.empty()) prepared = std::move(filling.options);
    key = std::move(filling.key);
  }
  // A character sent as "?" would make a link to another address.
  if (generation.lost_characters > 0) {
    generation.address_refusal = AddressRefusal::characters_lost;
    return generation;
  }
  if (!prepared) return generation;
  http::HttpRequestOptions& http_options = *prepared;
  // Set after the branches join, so that catalogue and own services run under the same proxy, time
  // and size limits.
  http_options.proxy = options.proxy;
  http_options.timeout_seconds = options.timeout_seconds;
  http_options.max_body_size = options.max_reply_size;
  http_options.deadline = http::request_deadline;

  http::HttpResponse response;
  // Set before the call: a request that fails still counts as sent, and `failure_code` tells the
  // failure.
  generation.sent = true;
  generation.reply = http::http_request(http_options, response);
  // Swapping with an empty temporary releases the memory, which clear() need not do.
  text::Bytes().swap(response.body_bytes);  // the reply is read from its text; no second copy meanwhile
  generation.message = response.message;
  // Taken before masking, since the lookup needs the message exactly as the request function wrote
  // it.
  generation.failure_code = numbered_failure_code(response.message.view());
  generation.status_code = status_code_of(response.raw_headers.view());
  generation.incomplete_body = response.incomplete_body;
  generation.cause = response.cause;
  generation.refused_redirect = response.refused_redirect;
  // The current time is handed in because a Retry-After header may hold a date instead of a number
  // of seconds.
  generation.retry_after =
      retry_after(generation.status_code, response.raw_headers.view(), std::time(nullptr));
  ReplyReading reading = read_reply(generation.reply, request.own ? request.own->reply_key.view() : "");
  generation.shown = std::move(reading.shown);
  // Copied into a string of its own: the view may point into the request's reply key, which the
  // result can outlive.
  generation.reply_key = reading.key;
  // A service that refuses (a name taken, a bad address) says why in a member of its own.
  if (generation.reply_key.empty())
    generation.service_refusal = script::parse_member_text(generation.reply.view(), "errormessage");
  // Masking waits until the reply has been parsed, so a replaced stretch cannot upset the search
  // for keys or members. `shown` and `service_refusal` are separate texts taken from the reply, so
  // hiding the key in `reply` would not reach them.
  generation.key_mask.add(std::move(key));
  for (text::Text* echoed : {&generation.reply, &generation.shown, &generation.message,
                             &generation.service_refusal, &generation.refused_redirect})
    generation.key_mask.hide(*echoed);
  return generation;
}

}  // namespace quorvel::core
