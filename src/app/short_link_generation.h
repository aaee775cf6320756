// One click on the generate button: fill the selected interface's request
// with the long address, send it and show the short link from the reply.
#pragma once

#include <functional>
#include <optional>

#include "catalogue/window_controls.h"
#include "core/generation.h"

namespace quorvel::app {

// Reads the selected row and the long address, runs the generation and writes
// what it shows into the result box; a row whose method is neither GET nor
// POST changes nothing. The returned record says how the generation went.
// proxy: host:port for the request, "" for none.
// own: what a service of the user's own adds to the selected row's request.
// custom_name: a short link of this name, for an interface with an Alias text;
// "" for the service's own choice.
using OwnRequestLookup = std::function<std::optional<core::OwnRequestParts>(int row)>;
// What the core sends for one row of the interface list.
core::RequestDescription row_request(catalogue::WindowControls& window, int row, const OwnRequestLookup& own);

core::Generation generate_short_link(catalogue::WindowControls& window, std::string_view proxy = "",
                                     const OwnRequestLookup& own = {}, std::string_view custom_name = "");

}  // namespace quorvel::app
