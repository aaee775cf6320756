// A command line that cannot run: exit status 2 and one line saying why.
#pragma once

#include <string>

#include "cli/standard_streams.h"

namespace quorvel::cli {

inline constexpr int usage_status = 2;

struct UsageError {
  std::string message;  // one line, without the program name
};

// Reports the error with a pointer to the help; returns usage_status.
int report_usage_error(StandardError& errors, const UsageError& error);

}  // namespace quorvel::cli
