#include "core/generation_reply.h"

#include <array>

#include "script/json_object.h"
#include "text/search.h"

namespace quorvel::core {
namespace {

struct ReplyKey {
  std::string_view sought;
  bool ignore_case;
  std::string_view member;
};

// Searched in this order; the first key that occurs anywhere in the reply wins.
constexpr std::array<ReplyKey, 6> reply_keys{{
    {"Parameter", false, "Parameter"},
    {"tinyurl", false, "tinyurl"},
    {"shortUrl", true, "shortUrl"},
    {"url_short", false, "url_short"},
    {"url", false, "url"},
    {"list", false, "list"},
}};

}  // namespace

ReplyReading read_reply(std::string_view reply, std::string_view first_key) {
  if (!first_key.empty() && text::find_text(reply, first_key, 1, false) != -1)
    return {script::parse_member_text(reply, first_key), first_key};
  // The reply is parsed only when a key occurs in it: a page without one is shown as it stands.
  for (const ReplyKey& key : reply_keys) {
    if (text::find_text(reply, key.sought, 1, key.ignore_case) != -1) {
      return {script::parse_member_text(reply, key.member), key.sought};
    }
  }
  return {text::Text(reply), {}};
}

}  // namespace quorvel::core
