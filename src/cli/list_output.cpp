#include "cli/list_output.h"

#include <nlohmann/json.hpp>

#include "cli/json_output.h"
#include "cli/terminal_text.h"

namespace quorvel::cli {

std::vector<std::string> interface_lines(const std::vector<InterfaceEntry>& interfaces) {
  std::vector<std::string> lines;
  lines.reserve(interfaces.size());
  for (const InterfaceEntry& entry : interfaces) {
    lines.push_back(terminal_text(entry.number()) + '\t' + terminal_text(entry.name()) + '\t' +
                    terminal_text(entry.method()) + '\t' + terminal_text(entry.author()) + '\t' +
                    terminal_text(entry.version()));
  }
  return lines;
}

std::string interface_json(const std::vector<InterfaceEntry>& interfaces) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    const InterfaceEntry& entry = interfaces[i];
    array.push_back({
        {"number", i + 1},
        {"name", json_text(entry.name())},
        {"method", json_text(entry.method())},
        {"author", json_text(entry.author())},
        {"version", json_text(entry.version())},
        {"api_path", json_text(entry.api_path())},
        {"data", json_text(entry.data_template())},
        {"charset", json_text(entry.charset)},
    });
  }
  return json_line(array);
}

}  // namespace quorvel::cli
