#include "damaged_file.h"

#include <ctime>
#include <system_error>

namespace quorvel::history::internal {
namespace {

namespace fs = std::filesystem;

std::string utc_stamp(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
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
