/*
 * Resolves the shared flags into a run's settings and reports a usage error or the warnings on the
 * way.
 */
#include "cli/cli_settings.h"

namespace quorvel::cli {

std::optional<front::RunSettings> settings_for_run(const SharedOptions& shared,
                                                   front::StandardError& errors) {
  auto resolved = front::resolve_settings(shared);
  if (const auto* error = std::get_if<front::UsageError>(&resolved)) {
    report_usage_error(errors, *error);
    return std::nullopt;
  }
  front::RunSettings& settings = std::get<front::RunSettings>(resolved);
  for (const std::string& warning : settings.warnings) errors.report(warning);
  // settings is a reference into resolved, so without the move the whole object would be copied.
  return std::move(settings);
}

}  // namespace quorvel::cli
