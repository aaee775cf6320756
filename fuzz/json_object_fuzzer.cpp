// Input: GBK text to parse. Whatever parses must write back to compact text
// that parses again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "script/json_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  quorvel::script::JsonObject json;
  const quorvel::script::ScriptValue value = json.parse(text);
  const quorvel::text::Text compact = json.last_value_text();
  json.value_length(value);
  for (std::string_view name : {"a", "url", "shortUrl", "API Path", ""})
    quorvel::script::member_text(value, name);
  if (value.is_empty()) {
    if (!compact.empty()) std::abort();
    return 0;
  }

  quorvel::script::JsonObject again;
  const quorvel::script::ScriptValue reparsed = again.parse(compact);
  if (reparsed.is_empty() || again.last_value_text() != compact) std::abort();
  return 0;
}
