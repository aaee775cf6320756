// Loading the catalogue for a command-line run, with progress on standard error.
#pragma once

#include <string>
#include <vector>

#include "catalogue/catalogue_loader.h"
#include "cli/row_collector.h"
#include "cli/standard_streams.h"

namespace quorvel::cli {

struct LoadedCatalogue {
  std::vector<InterfaceEntry> interfaces;
  bool from_fallback = false;  // not from the chosen location
  std::string source;          // where the list came from, one English line
  std::string failure;         // why no list could be had; "" when there is one
};

LoadedCatalogue load_interfaces(const catalogue::CatalogueSources& sources, StandardError& errors);

}  // namespace quorvel::cli
