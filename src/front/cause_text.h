// Why a request failed, in words someone at a terminal can act on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "http/http_request.h"

namespace quorvel::front {

// "" for TransferCause::none.
std::string_view cause_text(http::TransferCause cause);

// "5 of 40 bytes", or "5 bytes" when no length was announced.
std::string received_bytes_text(const http::IncompleteBody& incomplete);

}  // namespace quorvel::front
