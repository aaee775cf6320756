// The query parameters that only tell a site where a visitor came from.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::core {

// The address without utm_*, fbclid, gclid, msclkid, mc_eid, igshid, spm and
// yclid in its query (names in any letter case); the other parameters keep
// their order and bytes, the fragment stays, an emptied query drops its "?".
std::string without_tracking_parameters(std::string_view address);

}  // namespace quorvel::core
