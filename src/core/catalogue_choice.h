// Where a front end loads its catalogue from and through which proxy: a flag
// wins over the setting, the setting over the fixed location.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_loader.h"

namespace quorvel::core {

struct CatalogueChoice {
  std::optional<catalogue::CatalogueSources> sources;
  std::string error;                  // a bad flag: English, one line; the front end stops
  std::vector<std::string> warnings;  // a bad setting, ignored
};

// Flags and settings as given (nothing when absent). A bad flag is an error; a
// bad setting is a warning and the next source in line is used.
CatalogueChoice choose_catalogue(const std::optional<std::string>& catalogue_flag,
                                 const std::optional<std::string>& proxy_flag,
                                 const std::optional<std::string>& catalogue_setting,
                                 const std::optional<std::string>& proxy_setting);

}  // namespace quorvel::core
