#include "script/json_object.h"

#include "script/json_document.h"
#include "script/json_text.h"
#include "text/code_page.h"

namespace quorvel::script {

ScriptValue JsonObject::parse(std::string_view text) {
  const text::Text utf8 = text::gbk_to_utf8(text);  // stops at a zero byte, as a Text would
  last_value_ = ScriptValue(parse_json_document(utf8.view()));
  return last_value_;
}

text::Text JsonObject::last_value_text() const { return value_text(last_value_); }

text::Text JsonObject::value_text(const ScriptValue& value) const {
  return value.is_empty() ? text::Text() : compact_text(value.document()->root);
}

int JsonObject::value_length(const ScriptValue& value) const {
  return value.is_empty() ? 1 : length_plus_one(value.document()->root);
}

text::Text member_text(const ScriptValue& value, std::string_view name) {
  if (value.is_empty()) return {};
  const text::Text utf8_name = text::gbk_to_utf8(text::Text(name));
  const nlohmann::ordered_json* member = find_member(value.document()->root, utf8_name.view());
  return member ? display_text(*member) : text::Text();
}

}  // namespace quorvel::script
