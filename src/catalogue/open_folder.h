// A folder of the catalogue's (own services, the cache) held open while its
// files are written, so that each name is looked up in that folder and not
// through a link swapped in for it since; on the system's own calls.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/folder_file.h"

namespace quorvel::catalogue {

enum class FolderLink { refused, followed };  // a link in the folder's own last part
enum class NewFileAccess { owner_only, shared };

class OpenFolder final {
 public:
  // With `create`, a missing folder is made (its parents too), owner-only.
  OpenFolder(const std::filesystem::path& folder, FolderLink link, bool create);
  ~OpenFolder();
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  // English, as the system words it; "" when the folder is open.
  const std::string& error() const { return error_; }
  bool is_open() const;

  enum class Written { written, exists, not_created, not_written };
  // A new file of that name, never replacing one nor following a link, its
  // bytes flushed to the disk; one not written whole is removed. `error`
  // is set when neither written nor existing.
  Written write_new(std::string_view name, std::string_view bytes, NewFileAccess access, std::string& error);
  // `from` takes `to`'s place in one step: a reader sees the old file or the new one.
  bool rename(std::string_view from, std::string_view to, std::string& error);
  bool remove(std::string_view name, std::string& error);
  // The folder's entries flushed to the disk, where the system needs asking.
  bool sync();
  // Taken or not at once: false while another program holds the lock of that name.
  bool lock(std::string_view name);

 private:
  struct Handles;
  std::filesystem::path path_;
  std::string error_;
  std::unique_ptr<Handles> handles_;
};

// Reads the regular file at `path` (canonical, inside `root`) whole, refusing
// a link in its last part, a file whose opened place lies outside `root`,
// anything but a regular file, and a file over max_size. Never blocks on a
// FIFO or device.
FolderFile read_file_inside(const std::filesystem::path& path, const std::filesystem::path& root,
                            std::size_t max_size);

// Both paths canonical: compares whole parts, so /a/bc is not inside /a/b.
bool is_inside(const std::filesystem::path& path, const std::filesystem::path& folder);

// Part of a name no other running program makes.
std::string process_id_text();

}  // namespace quorvel::catalogue
