// One click on the generate button: fill the selected interface's request
// with the long address, send it and show the short link from the reply.
#pragma once

#include <functional>
#include <optional>

#include "catalogue/window_controls.h"
#include "core/generation.h"

namespace quorvel::app {

// What a service of the user's own adds to the request of a row of the interface list.
using OwnRequestLookup = std::function<std::optional<core::OwnRequestParts>(int row)>;
// What the core sends for one row of the interface list.
core::RequestDescription row_request(catalogue::WindowControls& window, int row, const OwnRequestLookup& own);

// What one click reads from the window, once: the user may pick another row
// or type while the request waits.
struct GenerationInput {
  core::RequestDescription request;  // of the first selected row; every cell "" when none is
  text::Text long_address;           // GBK, as the window holds it
  text::Text service;                // the row's name
};

GenerationInput read_generation_input(catalogue::WindowControls& window, const OwnRequestLookup& own = {});

// Runs the generation of what was read and writes what it shows into the
// result box; a row whose method is neither GET nor POST changes nothing. The
// returned record says how the generation went.
// proxy: host:port for the request, "" for none.
// custom_name: a short link of this name, for an interface with an Alias text;
// "" for the service's own choice.
core::Generation generate_short_link(catalogue::WindowControls& window, const GenerationInput& input,
                                     std::string_view proxy = "", std::string_view custom_name = "");

}  // namespace quorvel::app
