/*
 * Formats the interface list for output, as one tab-separated line per entry or as a single JSON
 * array. Both keep the order of the vector; strings pass through terminal_text for lines and
 * json_text for JSON.
 */
#include "cli/list_output.h"

#include <nlohmann/json.hpp>

#include "front/json_output.h"
#include "front/terminal_text.h"

namespace quorvel::cli {

std::vector<std::string> interface_lines(const std::vector<front::InterfaceEntry>& interfaces) {
  std::vector<std::string> lines;
  lines.reserve(interfaces.size());
  for (const front::InterfaceEntry& entry : interfaces) {
    lines.push_back(front::terminal_text(entry.number()) + '\t' + front::terminal_text(entry.name()) + '\t' +
                    front::terminal_text(entry.method()) + '\t' + front::terminal_text(entry.author()) +
                    '\t' + front::terminal_text(entry.version()));
  }
  return lines;
}

std::string interface_json(const std::vector<front::InterfaceEntry>& interfaces) {
  // Starts as an explicit array, so an empty list gives [] and not null.
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  // The JSON number is the place in the list, counted from 1: interfaces[0] gets 1. The text lines
  // take theirs from entry.number() instead.
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    const front::InterfaceEntry& entry = interfaces[i];
    array.push_back({
        {"number", i + 1},
        {"name", front::json_text(entry.name())},
        {"method", front::json_text(entry.method())},
        {"author", front::json_text(entry.author())},
        {"version", front::json_text(entry.version())},
        {"api_path", front::json_text(entry.api_path())},
        {"data", front::json_text(entry.data_template())},
        {"charset", front::json_text(entry.charset)},
    });
  }
  return front::json_line(array);
}

}  // namespace quorvel::cli
