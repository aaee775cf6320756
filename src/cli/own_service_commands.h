// quorvel-cli service list|add|remove|set-key: the user's own services and
// their keys in the desktop keyring.
#pragma once

#include <filesystem>

#include "cli/cli_arguments.h"
#include "cli/standard_streams.h"

namespace quorvel::cli {

// Runs one service action on the documents of folder; returns the exit
// status (0 done, 1 not). Keys come from key_input, never from an argument.
int run_service_command(const ServiceArguments& arguments, const std::filesystem::path& folder, int key_input,
                        StandardOutput& output, StandardError& errors);

}  // namespace quorvel::cli
