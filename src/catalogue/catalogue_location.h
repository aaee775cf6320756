// Where the catalogue lies: one base address, the index and the interface
// documents beneath it.
#pragma once

#include <string_view>

#include "text/text.h"

namespace quorvel::catalogue {

// The fixed location of the catalogue; the base address ends in "/".
inline constexpr std::string_view catalogue_base_address = "https://gitee.com/ZR407/Kelvodrum/raw/master/";

// base + "PlugList.json".
text::Text index_address(std::string_view base_address);
// base + "plug/" + file name; the name is appended as the index writes it.
text::Text document_address(std::string_view base_address, std::string_view file_name);

}  // namespace quorvel::catalogue
