/*
 * Checks a relative name first as text, then as a path with its links resolved, and leaves the
 * opening to read_file_inside.
 */
#include "catalogue/folder_file.h"

#include <algorithm>
#include <system_error>

#include "catalogue/open_folder.h"

namespace quorvel::catalogue {
namespace {

namespace fs = std::filesystem;

FolderFile refused(std::string error) { return {false, {}, std::move(error)}; }

bool has_parent_part(const fs::path& relative) {
  return std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
}

}  // namespace

bool is_inside(const fs::path& path, const fs::path& folder) {
  // For /a/b/c in /a/b the folder runs out with "c" left over, so it is inside; the folder itself
  // leaves nothing over and is not.
  auto [folder_end, path_part] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folder_end == folder.end() && path_part != path.end();
}

FolderFile read_folder_file(const fs::path& folder, std::string_view relative_text, std::size_t max_size) {
  const fs::path relative(relative_text);
  if (relative_text.empty() || relative.is_absolute() || has_parent_part(relative))
    return refused("the name leaves the folder");

  std::error_code error;
  const fs::path root = fs::canonical(folder, error);
  if (error) return refused(error.message());
  // weakly_canonical accepts a missing tail, so a file that does not exist gets past here and
  // fails in read_file_inside.
  const fs::path target = fs::weakly_canonical(root / relative, error);
  if (error) return refused(error.message());
  if (!is_inside(target, root)) return refused("the name leads outside the folder");
  return read_file_inside(target, root, max_size);
}

}  // namespace quorvel::catalogue
