// quorvel-cli history: list, search, export, delete and clear the links kept.
#pragma once

#include <cstdint>
#include <functional>

#include "cli/cli_arguments.h"
#include "cli/standard_streams.h"
#include "history/history_store.h"

namespace quorvel::cli {

// Asked before --clear without --yes: true to go on. Given the number of links.
using ClearConfirmation = std::function<bool(std::int64_t links)>;

// Returns the exit status.
int run_history(const Arguments& arguments, history::Store& store, StandardOutput& output,
                StandardError& errors, const ClearConfirmation& confirm);

// Reports what the store has to tell, one line each.
void report_history_notices(history::Store& store, StandardError& errors);

}  // namespace quorvel::cli
