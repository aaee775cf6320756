// Where the catalogue lies: a base address with the index and the interface
// documents beneath it, or a local folder laid out the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace quorvel::catalogue {

// The fixed location of the catalogue; the base address ends in "/".
inline constexpr std::string_view catalogue_base_address = "https://gitee.com/ZR407/Kelvodrum/raw/master/";

// base + "PlugList.json".
text::Text index_address(std::string_view base_address);
// base + "plug/" + file name; the name is appended as the index writes it.
text::Text document_address(std::string_view base_address, std::string_view file_name);

struct CatalogueLocation {
  enum class Kind { remote, folder };
  Kind kind = Kind::remote;
  // remote: an http(s) base address ending in "/"; folder: an absolute path.
  std::string place = std::string(catalogue_base_address);
};

struct ParsedLocation {
  std::optional<CatalogueLocation> location;
  std::string error;  // English, one line, when there is no location
};

// An http:// or https:// address (printable ASCII, a host, "/" added at the
// end when missing), else an existing folder. Anything else, file:// too, is
// an error that says what was wrong.
ParsedLocation parse_catalogue_location(std::string_view text);

}  // namespace quorvel::catalogue
