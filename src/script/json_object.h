// JsonObject: turns GBK JSON text into a ScriptValue and values back into
// compact JSON text. Every failure gives an empty value or empty text.
#pragma once

#include <string_view>

#include "script/script_value.h"
#include "text/text.h"

namespace quorvel::script {

class JsonObject final {
 public:
  // GBK text in; an empty value for text that is not JSON or nests too deeply.
  ScriptValue parse(std::string_view text);
  // Compact JSON of the last parse, in GBK; empty when that parse failed.
  text::Text last_value_text() const;
  text::Text value_text(const ScriptValue& value) const;
  // The value's length plus one: an array's element count, a string's length in
  // UTF-16 units, an object's numeric "length" member; anything else counts 0.
  int value_length(const ScriptValue& value) const;

 private:
  ScriptValue last_value_;
};

// The member called name (GBK) of a parsed object, as text: the exact name
// first, else the first name equal to it in ASCII letters regardless of case.
// Strings as they stand, numbers as decimal text, booleans as "true"/"false",
// objects as compact JSON, arrays as their elements' texts joined by commas
// (["a",{"b":1},[2,3]] reads a,{"b":1},2,3); null, a missing member or a value
// that is no object give empty text.
text::Text member_text(const ScriptValue& value, std::string_view name);
// member_text(JsonObject().parse(json_text), name), for text that may be
// megabytes long: ASCII text is parsed without a converted copy, and a string
// member is handed over rather than copied.
text::Text parse_member_text(std::string_view json_text, std::string_view name);

}  // namespace quorvel::script
