// quorvel-cli shorten: what is refused before sending, and one address's outcome as JSON.
#pragma once

#include <optional>
#include <string>

#include "core/generation.h"
#include "core/link_check.h"
#include "front/row_collector.h"

namespace quorvel::cli {

// Why an address must not be sent through the service: malformed UTF-8, or
// characters its charset cannot carry, which would make a link to another
// address; "" when it may go.
std::string unsendable(std::string_view address, const front::InterfaceEntry& service);

// One address's outcome as shorten --json prints it; `generation` is null
// when nothing was sent, `failure` "" when a short link came back.
std::string shorten_json(std::string_view address, const front::InterfaceEntry& service,
                         const core::Generation* generation, const std::string& failure,
                         const std::optional<core::LinkCheck>& check);

}  // namespace quorvel::cli
