// What a run uses, from a front end's flags and the settings file shared with
// the window: the catalogue sources, the proxy and the request options, each
// checked before anything is fetched.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "catalogue/catalogue_loader.h"
#include "core/generation.h"
#include "core/link_answer.h"
#include "front/usage_error.h"

namespace quorvel::front {

// What a front end's flags say over the settings file; nothing given: the file's.
struct SettingOverrides {
  std::optional<std::string> catalogue;  // LOCATION as given
  std::optional<std::string> proxy;      // URL as given
  int timeout_seconds = 0;               // 0: the request function's default
  bool no_fallback = false;              // only the chosen location: no last good copy, no bundled catalogue
  bool no_history = false;               // keep nothing of this run
  bool no_verify = false;                // no check of each new link
};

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
std::variant<RunSettings, UsageError> resolve_settings(const SettingOverrides& overrides);

}  // namespace quorvel::front
