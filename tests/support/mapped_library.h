// Whether a shared library whose file name holds `name` is mapped into this
// process: libraries opened on demand must not be mapped before they are needed.
#pragma once

#include <link.h>

#include <string_view>

namespace quorvel::testing {

inline bool library_mapped(std::string_view name) {
  struct Search {
    std::string_view name;
    bool found = false;
  } search{name};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* wanted = static_cast<Search*>(data);
        if (std::string_view(info->dlpi_name).find(wanted->name) != std::string_view::npos)
          wanted->found = true;
        return 0;
      },
      &search);
  return search.found;
}

}  // namespace quorvel::testing
