// The options every command takes: where the catalogue comes from, how
// requests go out, how results are written, whether the history keeps them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/usage_error.h"
#include "front/run_settings.h"

namespace quorvel::cli {

// An option as its help shows it.
struct OptionHelp {
  std::string_view name;        // "--hops"
  std::string_view value_name;  // "N"; empty for a flag
  std::string_view help;        // its help, lines joined by '\n'
};

struct SharedOptions : front::SettingOverrides {
  bool json = false;
};

std::span<const OptionHelp> shared_options();

// One of shared_options() with its value ("" for a flag).
std::optional<front::UsageError> take_shared_option(SharedOptions& shared, std::string_view option,
                                                    const std::string& value);

}  // namespace quorvel::cli
