/*
 * Turns a history entry into one line of text, JSON or CSV, without the final line feed. The text
 * line shows local time and passes its strings through printable_utf8; JSON and CSV carry UTC time
 * and the strings as stored. Both CSV functions share without_line_feed, because core::csv_row
 * ends its row itself.
 */
#include "cli/history_output.h"

#include <ctime>

#include "core/batch_csv.h"
#include "front/json_output.h"
#include "front/terminal_text.h"

namespace quorvel::cli {
namespace {

std::string formatted_time(std::int64_t seconds, bool utc) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  // A time the calendar functions can't represent, such as a year too large for an int, is written
  // as its plain number of seconds.
  if (utc ? !gmtime_r(&time, &parts) : !localtime_r(&time, &parts)) return std::to_string(seconds);
  char text[40];
  // UTC second 0 gives "1970-01-01T00:00:00Z". The buffer also has room for a ten-digit year.
  std::strftime(text, sizeof text, utc ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// The caller's line feed ends the row.
std::string without_line_feed(std::string row) {
  // The row must not be empty. "a,b\r\n" becomes "a,b\r".
  row.pop_back();
  return row;
}

}  // namespace

std::string history_line(const history::Entry& entry) {
  return std::to_string(entry.id) + '\t' + formatted_time(entry.time, false) + '\t' +
         front::printable_utf8(entry.short_link) + '\t' + front::printable_utf8(entry.long_address) + '\t' +
         front::printable_utf8(entry.service);
}

std::string history_json(const history::Entry& entry) {
  const nlohmann::ordered_json record = {
      {"id", entry.id},
      {"time", formatted_time(entry.time, true)},
      {"short_link", entry.short_link},
      {"long_address", entry.long_address},
      {"service", entry.service},
      {"api_path", entry.api_path},
      {"method", entry.method},
      {"verification", entry.verification ? nlohmann::ordered_json(*entry.verification) : nullptr},
  };
  return front::json_line(record);
}

std::string history_csv_header() {
  return without_line_feed(core::csv_row(
      {"id", "time", "short_link", "long_address", "service", "api_path", "method", "verification"}));
}

std::string history_csv_row(const history::Entry& entry) {
  // The fields must keep the order of history_csv_header. A missing verification is an empty field
  // here but null in JSON.
  return without_line_feed(core::csv_row({std::to_string(entry.id), formatted_time(entry.time, true),
                                          entry.short_link, entry.long_address, entry.service, entry.api_path,
                                          entry.method, entry.verification.value_or("")}));
}

}  // namespace quorvel::cli
