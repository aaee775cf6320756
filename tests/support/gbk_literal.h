// Test texts are written in UTF-8 source; the objects under test speak GBK.
#pragma once

#include <string_view>

#include "text/code_page.h"

namespace quorvel::script::testing {

inline text::Text gbk(std::string_view utf8) { return text::utf8_to_gbk(utf8); }

}  // namespace quorvel::script::testing
