// Loading the catalogue for a command-line run, with progress on standard error.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "catalogue/catalogue_loader.h"
#include "cli/cli_settings.h"
#include "cli/row_collector.h"
#include "cli/standard_streams.h"

namespace quorvel::cli {

struct LoadedCatalogue {
  std::vector<InterfaceEntry> interfaces;
  bool from_fallback = false;  // not from the chosen location
  std::string source;          // where the list came from, one English line
  std::string failure;         // why no list could be had; "" when there is one
  std::size_t own_rows = 0;    // the user's own services, after the catalogue's
};

LoadedCatalogue load_interfaces(const catalogue::CatalogueSources& sources, StandardError& errors);

// The services a command chooses from: the catalogue's, then the user's own.
// Instead an exit status when the run was interrupted or no catalogue could
// be had (said on standard error). A catalogue from a fallback is said unless
// the caller says where the list came from itself.
std::variant<LoadedCatalogue, int> load_services(const catalogue::CatalogueSources& sources,
                                                 bool tell_fallback, StandardError& errors);

// A run's settings and the services it chooses from.
struct RunServices {
  RunSettings settings;
  LoadedCatalogue services;
};

// settings_for_run, then load_services; instead the exit status of the one that failed.
std::variant<RunServices, int> services_for_run(const SharedOptions& shared, bool tell_fallback,
                                                StandardError& errors);

}  // namespace quorvel::cli
