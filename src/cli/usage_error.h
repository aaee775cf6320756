// A command line that cannot run: exit status 2 and one line saying why.
#pragma once

#include "front/standard_streams.h"
#include "front/usage_error.h"

namespace quorvel::cli {

inline constexpr int usage_status = 2;

// Reports the error with a pointer to the help; returns usage_status.
int report_usage_error(front::StandardError& errors, const front::UsageError& error);

}  // namespace quorvel::cli
