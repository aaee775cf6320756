// The words the window shows after a load that did not come from the chosen
// location: which source gave the list and why the chosen one did not.
#pragma once

#include "catalogue/load_report.h"
#include "text/text.h"

namespace quorvel::catalogue {

// In GBK Chinese, like the rest of the window; "" after a load from the chosen
// location.
text::Text load_status_text(const LoadReport& report);

}  // namespace quorvel::catalogue
