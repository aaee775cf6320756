// What a WinHTTP error code, and what the transfer learnt on the way, say
// about why it failed.
#pragma once

#include <cstdint>

#include "http/transfer_cause.h"

namespace quorvel::http {

struct WinHttpOutcome {
  std::uint32_t error = 0;                 // the ERROR_WINHTTP_* code the failed call reported
  std::uint32_t secure_failure_flags = 0;  // WINHTTP_CALLBACK_STATUS_FLAG_* of a refused certificate
  bool via_proxy = false;
};

TransferCause winhttp_failure_cause(const WinHttpOutcome& outcome);

}  // namespace quorvel::http
