// Test texts are written in UTF-8 source; the objects under test speak GBK.
#pragma once

#include <string>
#include <string_view>

#include "text/code_page.h"

namespace quorvel::testing {

inline std::string gbk(std::string_view utf8) { return text::utf8_to_gbk(utf8).str(); }

}  // namespace quorvel::testing
