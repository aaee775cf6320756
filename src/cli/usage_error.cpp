#include "cli/usage_error.h"

namespace quorvel::cli {

int report_usage_error(StandardError& errors, const UsageError& error) {
  errors.report(error.message + "; try quorvel-cli --help");
  return usage_status;
}

}  // namespace quorvel::cli
