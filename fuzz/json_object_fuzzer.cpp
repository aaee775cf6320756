// Input: GBK text to parse. Whatever parses must write back to compact text
// that parses again to the same text. The one exception is the code page's own
// limit: names that differ only in characters GBK cannot hold (written as "?")
// or in marks that compose into one GBK character are written alike and read
// back as one member; the text must be stable from then on. Bytes that are no
// GBK character read as U+FFFD, which the compact text escapes, so they never
// take that exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "script/json_document.h"
#include "script/json_object.h"
#include "text/code_page.h"

namespace {

using quorvel::text::Text;

// Counts objects in which two members have the same name.
class RepeatedNames final : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool found = false;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    names_.emplace_back();
    return true;
  }
  bool key(string_t& name) override {
    found = found || !names_.back().insert(name).second;
    return true;
  }
  bool end_object() override {
    names_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  std::vector<std::set<std::string>> names_;
};

bool has_repeated_names(const Text& compact) {
  RepeatedNames repeated;
  return nlohmann::json::sax_parse(quorvel::text::gbk_to_utf8(compact).view(), &repeated) && repeated.found;
}

// A character other than U+FFFD that GBK cannot hold on its own.
bool holds_character_gbk_lacks(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const std::string_view character = utf8.substr(i, length);
    i += length;
    if (length > 1 && character != "\xEF\xBF\xBD" && quorvel::text::utf8_to_gbk(character) == "?")
      return true;
  }
  return false;
}

bool any_name_holds_character_gbk_lacks(const nlohmann::ordered_json& value) {
  if (value.is_object()) {
    for (const auto& [name, member] : value.items()) {
      if (holds_character_gbk_lacks(name) || any_name_holds_character_gbk_lacks(member)) return true;
    }
  } else if (value.is_array()) {
    for (const auto& element : value) {
      if (any_name_holds_character_gbk_lacks(element)) return true;
    }
  }
  return false;
}

Text written_back(const Text& compact) {
  quorvel::script::JsonObject json;
  if (json.parse(compact).is_empty()) std::abort();
  return json.last_value_text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  quorvel::script::JsonObject json;
  const quorvel::script::ScriptValue value = json.parse(text);
  const Text compact = json.last_value_text();
  json.value_length(value);
  for (std::string_view name : {"a", "url", "shortUrl", "API Path", "list", ""})
    quorvel::script::member_text(value, name);
  if (value.is_empty()) {
    if (!compact.empty()) std::abort();
    return 0;
  }

  const Text again = written_back(compact);
  if (again == compact) return 0;
  if (!any_name_holds_character_gbk_lacks(value.document()->root) || !has_repeated_names(compact))
    std::abort();
  if (written_back(again) != again) std::abort();
  return 0;
}
