// The replies the host writes: JSON objects that name the request they answer.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quorvel::host {

// {"type": type, "id": id (when the request had one), "ok": ok}
nlohmann::ordered_json reply_head(std::string_view type, const nlohmann::ordered_json& id, bool ok);

// reply_head(..., false) with "error": message.
nlohmann::ordered_json error_reply(std::string_view type, const nlohmann::ordered_json& id,
                                   std::string_view message);

// The reply as one message; a reply the browser would refuse for its size
// becomes an error reply, which repeats only the bounded type and id of the
// request.
std::string reply_message(const nlohmann::ordered_json& reply);

}  // namespace quorvel::host
