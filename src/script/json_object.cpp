#include "script/json_object.h"

#include <memory>
#include <string>
#include <utility>

#include "script/json_document.h"
#include "script/json_value_text.h"
#include "text/code_page.h"

namespace quorvel::script {
namespace {

// GBK JSON text, stopping at a zero byte as a Text would; ASCII text is its
// own UTF-8 and is read in place.
std::shared_ptr<JsonDocument> parse_gbk_json(std::string_view gbk) {
  const std::string_view text = gbk.substr(0, gbk.find('\0'));
  if (text::is_ascii(text)) return parse_json_document(text);
  const text::Text utf8 = text::gbk_to_utf8(text);
  return parse_json_document(utf8.view());
}

}  // namespace

ScriptValue JsonObject::parse(std::string_view text) {
  last_value_ = ScriptValue(parse_gbk_json(text));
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

text::Text parse_member_text(std::string_view json_text, std::string_view name) {
  const std::shared_ptr<JsonDocument> document = parse_gbk_json(json_text);
  if (!document) return {};
  const text::Text utf8_name = text::gbk_to_utf8(text::Text(name));
  nlohmann::ordered_json* member = find_member(document->root, utf8_name.view());
  if (!member) return {};
  // An ASCII string reads the same in GBK: it is handed over as it stands.
  if (member->is_string() && text::is_ascii(member->get_ref<const std::string&>()))
    return text::Text(std::move(member->get_ref<std::string&>()));
  return display_text(*member);
}

}  // namespace quorvel::script
