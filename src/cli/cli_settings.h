// What the run uses, from the flags and the settings file shared with the
// window: the catalogue sources, the proxy and the request options, each
// checked before anything is fetched.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "catalogue/catalogue_loader.h"
#include "cli/shared_options.h"
#include "cli/standard_streams.h"
#include "cli/usage_error.h"
#include "core/generation.h"
#include "core/link_answer.h"

namespace quorvel::cli {

struct RunSettings {
  catalogue::CatalogueSources catalogue;
  core::GenerationOptions generation;
  core::LinkRequestOptions link_requests;  // a new link's check and expand's hops
  bool verify = true;                      // check each new short link
  std::vector<std::string> warnings;       // settings that were ignored, one line each
  bool keep_history = true;                // history=off or --no-history: false
  int parallel = 4;                        // parallel=: requests at once for a batch
  bool strip_tracking = false;             // strip_tracking=on
};

// A bad flag is a usage error; a bad setting only a warning, as in the window.
std::variant<RunSettings, UsageError> resolve_settings(const SharedOptions& shared);

// The same, with the warnings and a usage error said on standard error;
// nothing after a usage error.
std::optional<RunSettings> settings_for_run(const SharedOptions& shared, StandardError& errors);

}  // namespace quorvel::cli
