// What a service of the user's own adds to its request: header lines, the way
// the address is written into it, the reply member to read first, and a key
// that is fetched only when the request is filled.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "text/text.h"

namespace quorvel::core {

// How $Url$ is filled.
enum class UrlEncoding {
  percent,  // every byte as %XX, in the request's charset
  form,     // the UTF-8 address as a form encoder writes it
  json,     // the UTF-8 address as the contents of a JSON string
};

// The service's key, or why there is none. failure never holds a key.
struct KeyLookup {
  std::optional<std::string> key;
  std::string failure;  // English, one line
};
using KeySource = std::function<KeyLookup()>;

struct OwnRequestParts {
  text::Text headers;  // header lines joined by CRLF
  UrlEncoding encoding = UrlEncoding::percent;
  text::Text reply_key;  // read before the six reply keys; "" for none
  KeySource key;         // asked only when $Key$ occurs; empty: no key can be had
};

// "percent", "form" or "json"; "" and anything else read as percent.
UrlEncoding url_encoding_named(std::string_view name);

}  // namespace quorvel::core
