// Input: a service reply. What the result box shows is the whole reply when
// none of the six keys occurs in it, and otherwise the top-level member the
// first key names (empty when the reply is no JSON object holding it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/generation_reply.h"
#include "script/json_object.h"
#include "text/case.h"

namespace {

constexpr std::string_view members[] = {"Parameter", "tinyurl", "shortUrl", "url_short", "url", "list"};

// Byte-wise and case-blind: finds at least every key the reading can find.
bool may_hold_a_key(std::string_view reply) {
  for (std::string_view key : members)
    if (quorvel::text::find_ignoring_ascii_case(reply, key) != std::string_view::npos) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const quorvel::core::ReplyReading reading = quorvel::core::read_reply(reply);
  if (reading.key.empty()) {
    if (reading.shown != quorvel::text::Text(reply)) std::abort();
    return 0;
  }
  if (!may_hold_a_key(reply)) std::abort();
  quorvel::script::JsonObject json;
  const quorvel::script::ScriptValue parsed = json.parse(reply);
  // Every key is also the name of the member it reads.
  if (reading.shown != quorvel::script::member_text(parsed, reading.key)) std::abort();
  return 0;
}
