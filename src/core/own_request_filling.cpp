/*
 * Turns a request description and a long address into HTTP options. The address is encoded first,
 * once for the path and once for the data; then the key is fetched if a placeholder asks for it;
 * then path, data and headers are filled. An address that loses characters or a key that cannot be
 * had returns early with the options unfilled, so a caller must look at lost_characters and
 * failure before it sends anything.
 */
#include "core/own_request_filling.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "text/case.h"
#include "text/code_page.h"
#include "text/cut.h"
#include "text/replace.h"
#include "text/url_encoding.h"

namespace quorvel::core {
namespace {

constexpr std::string_view url_placeholder = "$Url$";
constexpr std::string_view key_placeholder = "$Key$";

// Letter case is ignored, so $key$ in a template also causes the key to be fetched.
bool holds(std::string_view text, std::string_view placeholder) {
  return text::find_ignoring_ascii_case(text, placeholder) != std::string_view::npos;
}

// The contents of a JSON string: the quotes the writer adds are cut off.
std::string json_string_contents(std::string_view utf8) {
  // The replace handler puts U+FFFD for bytes that are no UTF-8, where the default one would
  // throw. The text a"b is dumped as "a\"b" and returned as a\"b; an empty text is dumped as two
  // quotes and returned empty.
  const std::string quoted =
      nlohmann::json(std::string(utf8)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return quoted.substr(1, quoted.size() - 2);
}

// application/x-www-form-urlencoded: a space as "+", every byte but letters,
// digits, "-" and "." as %XX.
std::string form_encoded(std::string_view utf8) {
  std::string encoded;
  for (std::size_t start = 0;;) {
    const std::size_t space = utf8.find(' ', start);
    // After the last space the length is npos less start, which substr cuts to what is left. "a b"
    // gives "a", then "+", then "b".
    encoded +=
        text::percent_encode(utf8.substr(start, space - start), text::PercentEncoded::all_but_alphanumerics);
    if (space == std::string_view::npos) return encoded;
    encoded += '+';
    start = space + 1;
  }
}

std::string as_utf8(std::string_view long_address, AddressForm form) {
  return form == AddressForm::gbk ? text::gbk_to_utf8(long_address).str() : std::string(long_address);
}

bool has_line_break_or_control(std::string_view key) {
  // The key may stand in a header line, where a line break would start another header. Without the
  // cast, bytes from 0x80 up would be negative where char is signed, and count as control
  // characters.
  return std::ranges::any_of(key, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// The key, or why it cannot go out; asked only when a placeholder needs it.
std::optional<std::string> fetch_key(const OwnRequestParts& own, std::string& failure) {
  // Calling an empty std::function throws, so a missing source is told as a failure instead.
  if (!own.key) {
    failure = "the service needs a key and none can be had";
    return std::nullopt;
  }
  KeyLookup lookup = own.key();
  if (!lookup.key) {
    failure = lookup.failure.empty() ? "no key is stored for this service" : lookup.failure;
    return std::nullopt;
  }
  if (lookup.key->empty() || has_line_break_or_control(*lookup.key)) {
    failure = "the stored key is empty or holds a control character";
    return std::nullopt;
  }
  return lookup.key;
}

text::Text fill(std::string_view text, std::string_view key, std::string_view address) {
  // The key goes in first, so an address that holds "$Key$" never receives it.
  const text::Text keyed = text::replace_pairs(text, std::nullopt, 0, false, key_placeholder, key);
  return text::replace_pairs(keyed, std::nullopt, 0, false, url_placeholder, address);
}

text::Text with_content_type(const text::Text& headers, std::string_view type) {
  // A Content-Type the service already sets is kept, and no second one is added.
  if (holds(headers, "Content-Type:")) return headers;
  return headers.empty() ? text::Text("Content-Type: " + std::string(type))
                         : text::Text(headers.str() + "\r\nContent-Type: " + std::string(type));
}

}  // namespace

UrlEncoding url_encoding_named(std::string_view name) {
  // The names are compared exactly, so "JSON" reads as percent.
  if (name == "form") return UrlEncoding::form;
  if (name == "json") return UrlEncoding::json;
  return UrlEncoding::percent;
}

OwnRequestFilling fill_own_request(const RequestDescription& request, std::string_view long_address,
                                   AddressForm form, std::string_view custom_name) {
  const OwnRequestParts& own = *request.own;
  OwnRequestFilling filling;
  std::string data_address;
  std::string path_address;
  switch (own.encoding) {
    case UrlEncoding::percent: {
      EncodedAddress encoded = encode_address(long_address, form, request.charset);
      filling.lost_characters = encoded.lost_characters;
      data_address = path_address = encoded.encoded.str();
      break;
    }
    case UrlEncoding::form:
      data_address = path_address = form_encoded(as_utf8(long_address, form));
      break;
    case UrlEncoding::json:
      // The body takes JSON escapes, but the path is still part of a URL: a double quote in the
      // address becomes \" in the data and %22 in the path.
      data_address = json_string_contents(as_utf8(long_address, form));
      path_address = form_encoded(as_utf8(long_address, form));
      break;
  }
  // An address that would go out changed is refused before the keyring is asked.
  if (filling.lost_characters > 0) return filling;
  if (holds(request.api_path, key_placeholder) || holds(request.data_template, key_placeholder) ||
      holds(own.headers, key_placeholder)) {
    auto key = fetch_key(own, filling.failure);
    if (!key) return filling;
    filling.key = std::move(*key);
  }
  // For the path and for data that is not JSON; a JSON body takes the key with JSON escapes, and
  // the header lines take it as it is.
  const std::string url_key = text::percent_encode(filling.key, text::PercentEncoded::all_but_alphanumerics);
  const bool json = own.encoding == UrlEncoding::json;
  const text::Text path = fill(request.api_path, url_key, path_address);
  // A JSON body is UTF-8 whatever the catalogue's text is.
  const text::Text alias = filled_alias(request.alias, custom_name);
  // The template is converted before the address goes in, because the address is UTF-8 by now and
  // a second conversion would garble it.
  const text::Text data =
      json ? fill(text::gbk_to_utf8(request.data_template), json_string_contents(filling.key), data_address) +
                 text::gbk_to_utf8(alias)
           : fill(request.data_template, url_key, data_address) + alias;

  http::HttpRequestOptions& options = filling.options;
  // Set only when a key was put in; a request without one is not held to its first origin.
  options.keep_to_first_origin = !filling.key.empty();
  options.headers = text::replace_pairs(own.headers, std::nullopt, 0, false, key_placeholder, filling.key);
  if (text::compare_text(request.method, "POST", true) == 0) {
    options.url = path;
    options.method = http::HttpMethod::post;
    options.body_text = data;
    if (json) options.headers = with_content_type(options.headers, "application/json");
  } else {
    // The data follows the path with nothing put between them, so the template has to bring its
    // own separator: /api and ?u=x make /api?u=x.
    options.url = text::concat_text({path, data});
  }
  return filling;
}

}  // namespace quorvel::core
