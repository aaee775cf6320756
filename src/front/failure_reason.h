// Why a generation gave no short link, in one English line.
#pragma once

#include <string>

#include "core/generation.h"

namespace quorvel::front {

// "" when the generation gave a short link.
std::string failure_reason(const core::Generation& generation);

// What one of the request function's numbered failures means, with its number
// and the cause when the transfer knows it: "712 the service ...: the connection timed out".
std::string numbered_failure_text(int code, http::TransferCause cause = http::TransferCause::none);

// The request's message in English: the status text, or what a numbered failure means.
std::string english_message(const core::Generation& generation);

}  // namespace quorvel::front
