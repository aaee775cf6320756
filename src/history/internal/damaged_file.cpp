#include "damaged_file.h"

#include <cstdio>
#include <system_error>

namespace quorvel::history::internal {
namespace {

namespace fs = std::filesystem;

// From the calendar of the standard library: neither gmtime_r nor gmtime_s is everywhere.
std::string utc_stamp(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto second = floor<seconds>(now);
  const auto day = floor<days>(second);
  const year_month_day date(day);
  const hh_mm_ss time(second - day);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return stamp;
}

fs::path with_suffix(const fs::path& file, std::string_view suffix) {
  fs::path out = file;
  out += suffix;
  return out;
}

// A second damaged file in the same second gets its own name.
fs::path free_name(const fs::path& file, const std::string& stamp) {
  fs::path name = with_suffix(file, ".damaged-" + stamp);
  std::error_code error;
  for (int n = 2; fs::exists(name, error) || fs::exists(with_suffix(name, "-wal"), error); ++n)
    name = with_suffix(file, ".damaged-" + stamp + "-" + std::to_string(n));
  return name;
}

}  // namespace

MovedAside move_aside(const fs::path& file, std::chrono::system_clock::time_point now) {
  const fs::path to = free_name(file, utc_stamp(now));
  std::error_code error;
  fs::rename(file, to, error);
  if (error) return {{}, "cannot move " + file.string() + " aside: " + error.message()};
  // A log left beside a fresh file would be replayed into it.
  fs::rename(with_suffix(file, "-wal"), with_suffix(to, "-wal"), error);
  fs::remove(with_suffix(file, "-shm"), error);
  return {to, {}};
}

}  // namespace quorvel::history::internal
