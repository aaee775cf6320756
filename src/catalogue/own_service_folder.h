// The folder of the user's own service documents: reading every one, and
// writing or removing one without leaving the folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalogue/own_service.h"

namespace quorvel::catalogue {

// An own document is a few hundred bytes; a larger one is refused unread.
inline constexpr std::size_t max_own_service_size = 64u << 10;

// config_folder/quorvel/services; empty when config_folder is.
std::filesystem::path own_services_folder(const std::filesystem::path& config_folder);

// A document's bytes as the folder's reader takes them: more than
// max_own_service_size is refused, the rest parsed. Saving refuses what this
// refuses, so nothing saved reads back damaged.
std::variant<OwnService, OwnServiceProblem> read_own_document(std::string_view document);

// One *.json file of the folder: its service, or what is wrong with it.
struct OwnServiceEntry {
  std::string file_name;  // as on disk
  std::optional<OwnService> service;
  std::string problem;  // English, when there is no service
};

// Every *.json document in file-name order; a missing folder holds none.
std::vector<OwnServiceEntry> read_own_services(const std::filesystem::path& folder);

// The entry whose service has this name (ASCII letter case ignored).
const OwnServiceEntry* find_own_service(const std::vector<OwnServiceEntry>& entries, std::string_view name);

// The entry of this name: its service's, else a damaged document in the file
// a service of the name is saved to (both ASCII letter case ignored).
const OwnServiceEntry* find_own_document(const std::vector<OwnServiceEntry>& entries, std::string_view name);

// The file a service of this name is written to.
std::string own_service_file_name(std::string_view name);

struct FolderChange {
  bool done = false;
  std::string error;  // English, when not done
};

// Writes the service's document as NAME.json, atomically (a temporary file,
// flushed, then renamed), mode 0600, creating the folder with mode 0700.
// Refused when the service has a problem or another document in the folder
// (other than replacing_file) already holds its name. With replacing_file of
// another name, that file is removed once the new one is in place.
FolderChange save_own_service(const std::filesystem::path& folder, const OwnService& service,
                              std::string_view replacing_file = "");

// Removes one document of the folder by its file name.
FolderChange remove_own_service_file(const std::filesystem::path& folder, std::string_view file_name);

}  // namespace quorvel::catalogue
