// The last good catalogue of each location, kept on disk: the index and every
// document that arrived, as they arrived. A cache is replaced whole or not at
// all, and one that does not check out is ignored.
#pragma once

#include <filesystem>
#include <string_view>

#include "catalogue/document_source.h"

namespace quorvel::catalogue {

enum class CacheState { missing, damaged, whole };

struct CacheRead {
  CacheState state = CacheState::missing;
  StoredCatalogue catalogue;
};

// cache_root holds one folder per location; location is any text naming it.
// False when nothing could be written; an old cache then stays as it was. A
// cache that already holds this very catalogue is left as it is.
bool write_catalogue_cache(const std::filesystem::path& cache_root, std::string_view location,
                           const StoredCatalogue& catalogue);
CacheRead read_catalogue_cache(const std::filesystem::path& cache_root, std::string_view location);

// The folder under cache_root that holds the location's cache.
std::filesystem::path catalogue_cache_folder(const std::filesystem::path& cache_root,
                                             std::string_view location);

}  // namespace quorvel::catalogue
