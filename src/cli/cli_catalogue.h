// Loading the catalogue for a command-line run, with progress on standard error.
#pragma once

#include <string>
#include <vector>

#include "cli/row_collector.h"
#include "cli/standard_streams.h"

namespace quorvel::cli {

struct CatalogueChoice {
  std::string location;  // "" for the usual one
  std::string proxy;     // host:port, "" for none
};

struct LoadedCatalogue {
  std::vector<InterfaceEntry> interfaces;
  std::string source;   // where the list came from, for standard error
  std::string failure;  // why no list could be had; "" when there is one
};

LoadedCatalogue load_interfaces(const CatalogueChoice& choice, StandardError& errors);

}  // namespace quorvel::cli
