// Putting a new text in the settings file's place, on the system's own calls.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel::core {

// Writes the text to a temporary file beside `file` (its folder made when
// missing), flushes it and puts it in the file's place in one step, so a
// crash leaves the old text or the new one; the file keeps who may read and
// write it. "" on success, else why, in English.
// Why the program leaves the file as it is: a new file put in its place would
// drop its read-only mode or change its owner, and such a file is the user's
// to change. "" when it may be replaced, or is not there.
std::string settings_file_refusal(const std::filesystem::path& file);

std::string replace_settings_file(const std::filesystem::path& file, std::string_view text);

}  // namespace quorvel::core
