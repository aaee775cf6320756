// The parsed document behind a ScriptValue; only the script layer sees it.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

namespace quorvel::script {

struct JsonDocument {
  nlohmann::ordered_json root;
};

// Deeper documents are refused: writing them back is recursive.
inline constexpr int json_nesting_limit = 512;

// The document in utf8; nothing when it is not JSON or nests deeper than the
// limit. A repeated key keeps its first place and its last value; numbers with
// a whole value (1.0, 1e2) become integers, as a script host would hold them.
std::shared_ptr<JsonDocument> parse_json_document(std::string_view utf8);

}  // namespace quorvel::script
