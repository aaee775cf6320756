// The run's settings from the flags every command takes, said on standard error.
#pragma once

#include <optional>

#include "cli/shared_options.h"
#include "front/run_settings.h"
#include "front/standard_streams.h"

namespace quorvel::cli {

// front::resolve_settings, with the warnings and a usage error said on standard
// error; nothing after a usage error.
std::optional<front::RunSettings> settings_for_run(const SharedOptions& shared, front::StandardError& errors);

}  // namespace quorvel::cli
