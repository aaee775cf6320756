// What the run uses, from the flags: the catalogue location, the proxy and
// the request options, each checked before anything is fetched.
#pragma once

#include <variant>

#include "catalogue/catalogue_loader.h"
#include "cli/cli_arguments.h"
#include "core/generation.h"

namespace quorvel::cli {

struct RunSettings {
  catalogue::CatalogueSources catalogue;
  core::GenerationOptions generation;
};

std::variant<RunSettings, UsageError> resolve_settings(const Arguments& arguments);

}  // namespace quorvel::cli
