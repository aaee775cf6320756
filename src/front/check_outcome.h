// A new link's check as the front ends without a window report it: a few English words, or a JSON member.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/link_check.h"

namespace quorvel::front {

// "leads to the address", "leads elsewhere: https://...", "cannot tell: ...".
std::string check_text(const core::LinkCheck& check);

// {"outcome": ..., "target": ... or null, "reason": ... or null}
nlohmann::ordered_json check_json(const core::LinkCheck& check);

}  // namespace quorvel::front
