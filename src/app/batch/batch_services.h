// The services a batch can go through: the rows of the main window's interface list.
#pragma once

#include <vector>

#include "app/batch/batch_run.h"
#include "app/short_link_generation.h"
#include "catalogue/window_controls.h"

namespace quorvel::app {

// Every row of the list, in its order, with the request a generation would send for it.
std::vector<BatchService> list_services(catalogue::WindowControls& window, const OwnRequestLookup& own);

}  // namespace quorvel::app
