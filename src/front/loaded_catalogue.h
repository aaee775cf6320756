// Loading the catalogue for a front end without a window, with progress on standard error.
#pragma once

#include <string>
#include <vector>

#include "catalogue/catalogue_loader.h"
#include "front/row_collector.h"
#include "front/standard_streams.h"

namespace quorvel::front {

struct LoadedCatalogue {
  std::vector<InterfaceEntry> interfaces;
  bool from_fallback = false;  // not from the chosen location
  std::string source;          // where the list came from, one English line
  std::string failure;         // why no list could be had; "" when there is one
  std::size_t own_rows = 0;    // the user's own services, after the catalogue's
};

LoadedCatalogue load_interfaces(const catalogue::CatalogueSources& sources, StandardError& errors);

}  // namespace quorvel::front
