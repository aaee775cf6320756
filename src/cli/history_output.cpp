#include "cli/history_output.h"

#include <ctime>

#include "front/json_output.h"
#include "front/terminal_text.h"

namespace quorvel::cli {
namespace {

std::string formatted_time(std::int64_t seconds, bool utc) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (utc ? !gmtime_r(&time, &parts) : !localtime_r(&time, &parts)) return std::to_string(seconds);
  char text[40];
  std::strftime(text, sizeof text, utc ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

std::string csv_field(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (const char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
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
  return "id,time,short_link,long_address,service,api_path,method,verification\r";
}

std::string history_csv_row(const history::Entry& entry) {
  return std::to_string(entry.id) + ',' + formatted_time(entry.time, true) + ',' +
         csv_field(entry.short_link) + ',' + csv_field(entry.long_address) + ',' + csv_field(entry.service) +
         ',' + csv_field(entry.api_path) + ',' + csv_field(entry.method) + ',' +
         csv_field(entry.verification.value_or("")) + '\r';
}

}  // namespace quorvel::cli
