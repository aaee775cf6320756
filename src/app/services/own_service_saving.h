// Saving an own service from the window: its document and, apart from it,
// its key in the desktop keyring.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "catalogue/own_service_folder.h"

namespace quorvel::app {

struct ServiceSaving {
  bool saved = false;
  bool key_failed = false;  // the problem is the key's: the keyring could not take it
  catalogue::OwnServiceField field = catalogue::OwnServiceField::document;
  std::string error;  // English, one line; never holds a key
};

// Checks the service, stores a given key under its name (an empty key keeps
// the stored one, moved along when an edit renames the service), then writes
// its document. editing: the entry being changed; nullptr for a new service.
// Nothing is written when the key cannot be stored.
ServiceSaving save_service_with_key(const std::filesystem::path& folder, const catalogue::OwnService& service,
                                    const catalogue::OwnServiceEntry* editing, std::string_view key);

// Removes the document and the service's key; error says what could not be removed.
std::string remove_service_with_key(const std::filesystem::path& folder,
                                    const catalogue::OwnServiceEntry& entry);

}  // namespace quorvel::app
