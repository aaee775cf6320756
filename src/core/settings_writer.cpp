/*
 * Changes chosen keys in an INI text and puts the result in the old file's place. write_settings
 * follows a symbolic link, checks owner and mode, reads the old text, passes it through
 * rewrite_settings and gives the outcome to replace_file. Each step reports by an error string,
 * and the first one that is not empty ends the work before anything is written. rewrite_settings
 * itself touches no file.
 */
#include "core/settings_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/settings_line.h"

namespace quorvel::core {
namespace {

// The error text in read_whole names this limit as 1 MiB, so the two change together.
constexpr std::uintmax_t max_settings_size = 1 << 20;

// `text` is a view into the string given to split_lines, which must outlive the line.
struct Line {
  std::string_view text;  // without its line break
  bool ours = false;      // a key line the program reads
  std::string key;
};

std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  // Starts true because keys before the first section header belong to the program as well.
  bool in_our_section = true;
  while (!text.empty()) {
    Line line{take_settings_line(text), false, {}};
    const SettingsLine read = read_settings_line(line.text);
    if (read.kind == SettingsLine::Kind::section) in_our_section = read.our_section;
    if (read.kind == SettingsLine::Kind::key_value && in_our_section) {
      line.ours = true;
      line.key = read.key;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// Spaces at either end, or quotes around it, would be read away without quotes of their own.
std::string written_line(const std::string& key, const std::string& value) {
  // The check for an empty value guards front() and back(). A value that already has quotes gets a
  // second pair, since reading takes off exactly one.
  const bool quote =
      !value.empty() && (value.front() == ' ' || value.back() == ' ' || value.front() == '\t' ||
                         value.back() == '\t' || (value.front() == '"' && value.back() == '"'));
  return key + "=" + (quote ? "\"" + value + "\"" : value);
}

// The last section header decides; a text without one counts as the program's part.
bool ends_in_our_part(std::string_view text) {
  bool ours = true;
  for (const Line& line : split_lines(text)) {
    const SettingsLine read = read_settings_line(line.text);
    if (read.kind == SettingsLine::Kind::section) ours = read.our_section;
  }
  return ours;
}

std::string read_whole(const std::filesystem::path& file, std::string& error) {
  std::error_code code;
  if (!std::filesystem::exists(file, code)) return {};
  // On failure file_size returns the largest possible number, so a size that cannot be found is
  // refused by the same comparison.
  if (!std::filesystem::is_regular_file(file, code) ||
      std::filesystem::file_size(file, code) > max_settings_size) {
    error = "settings file " + file.string() + " is no regular file of at most 1 MiB; left as it is";
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A failed open sets the fail flag without the end flag, which tells it from an empty file.
  if (!in && !in.eof()) error = "settings file " + file.string() + " cannot be read; left as it is";
  return text;
}

// A new file renamed over this one would drop its read-only mode or change
// its owner; such a file is the user's to change, not the program's.
std::string unwritable_reason(const std::filesystem::path& file) {
  struct stat old {};
  if (::stat(file.c_str(), &old) != 0) return {};
  if (old.st_uid != ::geteuid())
    return "settings file " + file.string() + " belongs to another user; left as it is";
  if ((old.st_mode & S_IWUSR) == 0) return "settings file " + file.string() + " is read-only; left as it is";
  return {};
}

std::string replace_file(const std::filesystem::path& file, std::string_view text) {
  std::error_code code;
  std::filesystem::create_directories(file.parent_path(), code);
  // The temporary file lies in the same folder because rename cannot cross file systems. mkstemp
  // overwrites the six X in place, so the string must be modifiable.
  std::string temporary = file.string() + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return "cannot write in " + file.parent_path().string();
  // mkstemp creates the file with mode 0600, so the old file's permission bits are carried over,
  // or 0644 is set when there is no old file.
  struct stat old {};
  ::fchmod(fd, ::stat(file.c_str(), &old) == 0 ? old.st_mode & 07777 : 0644);
  bool written = true;
  // write may take fewer bytes than it was given; the loop goes on with the rest.
  for (std::string_view rest = text; written && !rest.empty();) {
    const ssize_t got = ::write(fd, rest.data(), rest.size());
    written = got > 0;
    if (written) rest.remove_prefix(static_cast<std::size_t>(got));
  }
  // fsync and close stand before the && so that they run after a failed write too, and the
  // descriptor is not leaked. The flush comes before the rename, so that the file's name does not
  // point to data that has not reached the disk.
  written = ::fsync(fd) == 0 && written;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return "cannot write settings file " + file.string();
  }
  return {};
}

}  // namespace

SettingsRewrite rewrite_settings(std::string_view text, const std::vector<SettingChange>& changes) {
  const bool byte_order_mark = without_byte_order_mark(text).size() != text.size();
  text = without_byte_order_mark(text);
  const std::string_view line_break = first_line_break(text);
  std::vector<Line> lines = split_lines(text);
  // Copies to edit; `lines` keeps the keys as they were read, and each change is matched against
  // those.
  std::vector<std::string> kept(lines.size());
  std::transform(lines.begin(), lines.end(), kept.begin(),
                 [](const Line& line) { return std::string(line.text); });
  std::vector<bool> gone(lines.size(), false);
  std::vector<std::string> added;
  for (const SettingChange& change : changes) {
    // The length is given because the set itself contains a zero byte, where a plain literal would
    // end.
    if (change.value && change.value->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
      return {{}, change.key + ": a value cannot hold a line break"};
    // With "proxy=a" and "proxy=b" in the text, a new value c changes the second line alone, as
    // later lines win on reading. A removal must mark both, or the earlier one would take effect
    // again.
    std::optional<std::size_t> last;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!lines[i].ours || lines[i].key != change.key) continue;
      if (!change.value) gone[i] = true;
      last = i;
    }
    if (!change.value) continue;
    if (last) {
      kept[*last] = written_line(change.key, *change.value);
    } else {
      added.push_back(written_line(change.key, *change.value));
    }
  }
  std::string out = byte_order_mark ? "\xEF\xBB\xBF" : "";
  // Each line gets the text's first kind of break, also a last line that had none, so that an
  // added key starts on a line of its own.
  for (std::size_t i = 0; i < kept.size(); ++i)
    if (!gone[i]) out += kept[i] + std::string(line_break);
  if (!added.empty() && !ends_in_our_part(text)) out += "[quorvel]" + std::string(line_break);
  for (const std::string& line : added) out += line + std::string(line_break);
  return {out, {}};
}

std::string write_settings(const std::filesystem::path& file, const std::vector<SettingChange>& changes) {
  std::error_code code;
  std::filesystem::path target = file;
  // A rename onto the link would replace the link and leave the file it points to unchanged.
  if (std::filesystem::is_symlink(file, code)) {
    target = std::filesystem::weakly_canonical(file, code);
    if (code)
      return "settings file " + file.string() + " is a symbolic link that cannot be followed (" +
             code.message() + "); left as it is";
  }
  std::string error = unwritable_reason(target);
  if (!error.empty()) return error;
  const std::string old_text = read_whole(target, error);
  if (!error.empty()) return error;
  const SettingsRewrite rewrite = rewrite_settings(old_text, changes);
  if (!rewrite.error.empty()) return rewrite.error;
  return replace_file(target, rewrite.text);
}

}  // namespace quorvel::core
