// Replies of the loopback servers that the app tests use.
#pragma once

#include <string_view>

#include "support/loopback_server.h"

namespace quorvel::testing {

// 200 OK with the body.
inline ScriptedReply ok_reply(std::string_view body) {
  ScriptedReply reply;
  reply.bytes = http_reply(200, "OK", body);
  return reply;
}

// Nothing ever comes back; the connection stays open.
inline ScriptedReply silence() {
  ScriptedReply reply;
  reply.keep_open_after = true;
  return reply;
}

}  // namespace quorvel::testing
