/*
 * Builds JSON replies, with success and error ones sharing one head, and turns a finished reply
 * into text that fits one message.
 */
#include "host/host_reply.h"

#include "front/json_output.h"
#include "host/frame.h"

namespace quorvel::host {

nlohmann::ordered_json reply_head(std::string_view type, const nlohmann::ordered_json& id, bool ok) {
  // An empty type, as parsing leaves it when the request had no usable one, goes out as "error".
  nlohmann::ordered_json reply = {{"type", type.empty() ? "error" : type}};
  if (!id.is_null()) reply["id"] = id;
  reply["ok"] = ok;
  return reply;
}

nlohmann::ordered_json error_reply(std::string_view type, const nlohmann::ordered_json& id,
                                   std::string_view message) {
  nlohmann::ordered_json reply = reply_head(type, id, false);
  reply["error"] = message;
  return reply;
}

std::string reply_message(const nlohmann::ordered_json& reply) {
  std::string message = front::json_line(reply);
  if (message.size() <= max_message_size) return message;
  // Both are read with defaults, since a reply made for a null id has no "id" member.
  return front::json_line(error_reply(reply.value("type", ""), reply.value("id", nlohmann::ordered_json()),
                                      "the reply is over the browser's limit of 1 MiB"));
}

}  // namespace quorvel::host
