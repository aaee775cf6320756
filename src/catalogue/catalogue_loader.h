// Fills the interface list from the catalogue: the index, then one document
// per entry, one row each, with the count label running ahead of the fetches.
// Runs on a worker thread; every window write goes through WindowControls.
#pragma once

#include <string_view>

#include "catalogue/catalogue_location.h"
#include "catalogue/window_controls.h"

namespace quorvel::catalogue {

// Empties the list, fetches the index and scans it. The base address is a
// parameter for tests only; the program always uses the fixed one.
void load_catalogue(WindowControls& window, std::string_view base_address = catalogue_base_address);

// Adds one row per index entry, in index order, and returns the number of
// entries; 0 after telling the user that the index pattern could not run.
int scan_index(WindowControls& window, std::string_view index,
               std::string_view base_address = catalogue_base_address);

// Fetches one interface document and appends its row; a document that cannot
// be fetched or read still gets a row holding its number.
void add_interface(WindowControls& window, std::string_view address);

}  // namespace quorvel::catalogue
