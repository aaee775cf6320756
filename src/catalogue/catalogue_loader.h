// Fills the interface list from the catalogue: the index, then one document
// per entry, one row each, with the count label running ahead of the fetches.
// Runs on a worker thread; every write goes through a RowSink.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "catalogue/catalogue_location.h"
#include "catalogue/load_report.h"
#include "catalogue/row_sink.h"

namespace quorvel::catalogue {

// Empties the list, fetches the index beneath the base address (the program's
// is catalogue_base_address) and scans it; nothing else is tried when that
// gives no row.
void load_catalogue(RowSink& sink, std::string_view base_address);

struct CatalogueSources {
  CatalogueLocation chosen;          // the fixed location unless the user chose one
  std::string proxy;                 // host:port for every request; "" for none
  std::filesystem::path cache_root;  // where last good catalogues are kept; empty: no cache
  std::filesystem::path bundled;     // the bundled catalogue folder; empty: none found
};

// Loads the chosen location as load_catalogue does. When its index cannot be
// had or names no interface, the last good catalogue of that location is
// loaded instead, else the bundled one, rows written exactly as a load writes
// them, and the sink is told where the list came from. A load of a web
// location in which the index and a document arrived becomes its cache.
LoadReport load_catalogue_from_sources(RowSink& sink, const CatalogueSources& sources);

}  // namespace quorvel::catalogue
