// Reading the short link out of a shortening service's reply.
#pragma once

#include <string_view>

#include "text/text.h"

namespace quorvel::core {

struct ReplyReading {
  text::Text shown;      // exactly what the result box shows
  std::string_view key;  // the reply key found first; "" when none occurs
};

// The top-level member of the first of six keys that occurs anywhere in the
// reply, or the whole reply when none occurs. A first_key that occurs is
// read before the six.
ReplyReading read_reply(std::string_view reply, std::string_view first_key = "");

inline text::Text short_link_from_reply(std::string_view reply) { return read_reply(reply).shown; }

}  // namespace quorvel::core
