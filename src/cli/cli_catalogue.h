// The services a command-line run chooses from.
#pragma once

#include <variant>

#include "catalogue/catalogue_loader.h"
#include "cli/shared_options.h"
#include "front/loaded_catalogue.h"
#include "front/run_settings.h"
#include "front/standard_streams.h"

namespace quorvel::cli {

// The services a command chooses from: the catalogue's, then the user's own.
// Instead an exit status when the run was interrupted or no catalogue could
// be had (said on standard error). A catalogue from a fallback is said unless
// the caller says where the list came from itself.
std::variant<front::LoadedCatalogue, int> load_services(const catalogue::CatalogueSources& sources,
                                                        bool tell_fallback, front::StandardError& errors);

// A run's settings and the services it chooses from.
struct RunServices {
  front::RunSettings settings;
  front::LoadedCatalogue services;
};

// settings_for_run, then load_services; instead the exit status of the one that failed.
std::variant<RunServices, int> services_for_run(const SharedOptions& shared, bool tell_fallback,
                                                front::StandardError& errors);

}  // namespace quorvel::cli
