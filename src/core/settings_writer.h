// Changing some keys of the settings file the way a person editing it would:
// every other line, comment and section stays as it stands.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::core {

struct SettingChange {
  std::string key;                   // lower case
  std::optional<std::string> value;  // nothing: the key's lines go
};

struct SettingsRewrite {
  std::string text;
  std::string error;  // English, one line; then `text` is empty
};

// The last line of each key in the part the program reads (before any
// section, or in [quorvel]) takes the new value; a key without one is added
// at the end of that part, under a [quorvel] header when the file ends in
// another section. A value with a line break or a zero byte is refused.
SettingsRewrite rewrite_settings(std::string_view text, const std::vector<SettingChange>& changes);

// Rewrites the file (made, with its folder, when missing) through a temporary
// file renamed over it, so a crash leaves the old text or the new one; a
// symbolic link is followed. A file that is read-only or belongs to another
// user is left as it is. "" on success, else why, in English.
std::string write_settings(const std::filesystem::path& file, const std::vector<SettingChange>& changes);

}  // namespace quorvel::core
