// The commands quorvel-cli knows, in the order its help lists them.
#pragma once

#include <memory>
#include <vector>

#include "cli/command.h"

namespace quorvel::cli {

std::vector<std::unique_ptr<Command>> all_commands();

}  // namespace quorvel::cli
