/*
 * Reads an INI settings file into Settings with a list of warnings, and checks the form of a proxy
 * address. read_settings turns away what cannot be a settings file, then SettingsParser goes
 * through the text line by line, keeping track of whether the current section is ours and handing
 * each key there to its setting. A line that cannot be used adds a warning and leaves its setting
 * as it was, so one bad line does not cost the others; when a key comes twice, the later usable
 * value stands.
 */
#include "core/settings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

#include "core/data_paths.h"
#include "core/settings_line.h"
#include "text/case.h"

namespace quorvel::core {
namespace {

// A settings file is a few lines; anything far larger is no settings file.
constexpr std::uintmax_t max_settings_size = 1 << 20;

std::optional<bool> parse_bool(std::string_view value) {
  // The whole value must match, in any letter case: "Yes" is true, while "y" is neither true nor
  // false.
  for (const char* yes : {"true", "yes", "on", "1"})
    if (text::equal_ignoring_ascii_case(value, yes)) return true;
  for (const char* no : {"false", "no", "off", "0"})
    if (text::equal_ignoring_ascii_case(value, no)) return false;
  return std::nullopt;
}

// Bytes a warning quotes from the file, without anything that steers a terminal.
std::string printable(std::string_view text) {
  std::string out(text.substr(0, 80));
  std::replace_if(
      out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7F; }, '?');
  return out;
}

// The keys that take true or false, each with the setting it sets.
using FlagKey = std::pair<std::string_view, bool Settings::*>;
// set looks a key up here before it tries the other names, so a new flag needs only its entry in
// this table.
constexpr FlagKey flag_keys[] = {
    {"copy_on_success", &Settings::copy_on_success},
    {"history", &Settings::history},
    {"verify", &Settings::verify},
    {"strip_tracking", &Settings::strip_tracking},
    {"tray", &Settings::tray},
    {"autostart", &Settings::autostart},
};

class SettingsParser {
 public:
  SettingsRead parse(std::string_view text) {
    // A mark left in place would become part of the first line and spoil its key or section name.
    text = without_byte_order_mark(text);
    // Blank lines and comments are counted too, so the number in a warning is the line's place in
    // the file.
    int number = 0;
    while (!text.empty()) read_line(++number, read_settings_line(take_settings_line(text)));
    // Moves the result out of the member, so a parser serves for one text only.
    return std::move(read_);
  }

 private:
  void warn(int line, std::string_view what) {
    read_.warnings.push_back("settings line " + std::to_string(line) + ": " + std::string(what) +
                             ", ignored");
  }

  void read_line(int number, const SettingsLine& line) {
    switch (line.kind) {
      case SettingsLine::Kind::blank_or_comment:
        return;
      case SettingsLine::Kind::not_ini:
        return warn(number, "not an INI line");
      case SettingsLine::Kind::section:
        // Holds until the next section header; keys under a foreign section are warned about, not
        // set.
        in_our_section_ = line.our_section;
        return;
      case SettingsLine::Kind::key_value:
        if (!in_our_section_)
          return warn(number, "key \"" + printable(line.key) + "\" outside the [quorvel] section");
        return set(number, line.key, line.value);
    }
  }

  void set(int number, const std::string& key, std::string_view value) {
    Settings& settings = read_.settings;
    if (const auto flag = std::ranges::find(flag_keys, std::string_view(key), &FlagKey::first);
        flag != std::end(flag_keys)) {
      set_bool(number, key, value, settings.*(flag->second));
    } else if (key == "catalogue") {
      settings.catalogue = std::string(value);
    } else if (key == "proxy") {
      settings.proxy = std::string(value);
    } else if (key == "parallel") {
      set_parallel(number, value, settings.parallel);
    } else if (key == "default_service") {
      // An empty value means no default service, so a later empty line also undoes an earlier
      // choice.
      settings.default_service = value.empty() ? std::nullopt : std::optional<std::string>(value);
    } else if (key == "shortcut") {
      settings.shortcut = std::string(value);
    } else {
      warn(number, "unknown key \"" + printable(key) + "\"");
    }
  }

  void set_bool(int number, const std::string& key, std::string_view value, bool& target) {
    if (const auto flag = parse_bool(value)) {
      target = *flag;
    } else {
      warn(number, key + "=" + printable(value) + " is not true or false");
    }
  }

  void set_parallel(int number, std::string_view value, int& target) {
    int parsed = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // from_chars stops at the first character that is no digit, so "8x" fails the end test; "0"
    // and "17" parse but fall outside the range.
    if (error == std::errc() && end == value.data() + value.size() && parsed >= 1 && parsed <= 16) {
      target = parsed;
    } else {
      warn(number, "parallel=" + printable(value) + " is not a number from 1 to 16");
    }
  }

  SettingsRead read_;
  bool in_our_section_ = true;  // keys before any section header count
};

}  // namespace

SettingsRead read_settings(const std::filesystem::path& file) {
  std::error_code error;
  // The error_code form does not throw; a failure shows in the type of the status instead.
  const auto status = std::filesystem::status(file, error);
  // Having no settings file is normal: the defaults are returned without a warning.
  if (status.type() == std::filesystem::file_type::not_found) return {};
  const std::string name = file.string();
  // Tested before opening, since a directory holds no text and opening a named pipe could block.
  if (!std::filesystem::is_regular_file(status))
    return {{}, {"settings file " + name + " is not a regular file, ignored"}};
  // If the size cannot be had, file_size returns the largest uintmax_t, so such a file is turned
  // away here too.
  if (std::filesystem::file_size(file, error) > max_settings_size)
    return {{}, {"settings file " + name + " is larger than 1 MiB, ignored"}};
  std::ifstream in(file, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that could not be opened has failbit set without eofbit, which tells it from an empty
  // one.
  if (!in && !in.eof()) return {{}, {"settings file " + name + " cannot be read, ignored"}};
  return SettingsParser().parse(text);
}

std::filesystem::path settings_file() { return settings_file_path(); }

ParsedProxy parse_proxy(std::string_view text) {
  std::string_view address = text;
  if (const auto scheme_end = address.find("://"); scheme_end != std::string_view::npos) {
    if (!text::equal_ignoring_ascii_case(address.substr(0, scheme_end), "http"))
      return {std::nullopt, "proxy must be host:port or http://host:port: " + printable(text)};
    address.remove_prefix(scheme_end + 3);
    // One closing slash is allowed after a scheme only; "proxy:8080/" without one fails the test
    // below.
    if (address.ends_with('/')) address.remove_suffix(1);
  }
  // Refusing @ keeps out a user name and password, and refusing / ? # keeps out a path, query or
  // fragment. Bytes from 0x80 up fail whether char is signed or not: as negative numbers they are
  // below the space, otherwise they are above 0x7F.
  const bool plain = !address.empty() && std::all_of(address.begin(), address.end(), [](char c) {
    return c > ' ' && c < 0x7F && c != '/' && c != '@' && c != '?' && c != '#';
  });
  if (!plain) return {std::nullopt, "proxy must be host:port or http://host:port: " + printable(text)};
  return {std::string(address), {}};
}

}  // namespace quorvel::core
