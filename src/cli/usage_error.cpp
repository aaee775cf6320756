/*
 * Turns a usage error into one reported message and the exit status.
 */
#include "cli/usage_error.h"

namespace quorvel::cli {

int report_usage_error(front::StandardError& errors, const front::UsageError& error) {
  errors.report(error.message + "; try quorvel-cli --help");
  return usage_status;
}

}  // namespace quorvel::cli
