// "检测服务" in the service list's context menu: each selected service
// shortens a test address and its new link is checked; the outcome goes into
// the row's spare column as one word, the reason into the cell's tooltip.
#pragma once

#include <string>

#include "app/short_link_generation.h"

class QTableWidget;

namespace quorvel::catalogue {
class WindowControls;
}

namespace quorvel::app {

// Adds the entry to the list's context menu (the list's own actions).
// Requests go through `proxy` (host:port, "" for none); `own` adds what a
// service of the user's own needs.
void add_service_check_actions(QTableWidget& list, catalogue::WindowControls& controls, std::string proxy,
                               OwnRequestLookup own);

}  // namespace quorvel::app
