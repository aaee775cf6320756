/*
 * Finds the one service a user meant, by number or by name, or explains why there is none. A
 * number is tried first, then whole names, then beginnings of names. The result points into the
 * caller's list, so that list must outlive it and must not grow or shrink meanwhile.
 */
#include "front/service_choice.h"

#include <charconv>

#include "front/terminal_text.h"
#include "text/case.h"
#include "text/code_page.h"
#include "text/search.h"

namespace quorvel::front {
namespace {

// The whole text must be a number: "12" gives 12, while "12a", "-1" and "" give nothing and are
// treated as names. So is a number too large for std::size_t, which from_chars reports as an
// error.
std::optional<std::size_t> row_number(std::string_view wanted) {
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
  if (error != std::errc() || end != wanted.data() + wanted.size()) return std::nullopt;
  return number;
}

std::string candidate_list(const std::vector<const InterfaceEntry*>& candidates) {
  std::string list;
  for (const InterfaceEntry* entry : candidates) {
    if (!list.empty()) list += ", ";
    list += service_label(*entry);
  }
  return list;
}

std::vector<const InterfaceEntry*> all_of(const std::vector<InterfaceEntry>& interfaces) {
  std::vector<const InterfaceEntry*> all;
  // Iterates by reference because the addresses must be those of the list's own entries.
  for (const InterfaceEntry& entry : interfaces) all.push_back(&entry);
  return all;
}

}  // namespace

std::string service_label(const InterfaceEntry& entry) {
  return terminal_text(entry.number()) + " (" + terminal_text(entry.name()) + ")";
}

std::variant<const InterfaceEntry*, UsageError> choose_service(const std::vector<InterfaceEntry>& interfaces,
                                                               const std::optional<std::string>& wanted) {
  if (interfaces.empty()) return UsageError{"the catalogue lists no service"};
  if (!wanted) return &interfaces.front();
  if (const auto number = row_number(*wanted)) {
    // Numbers shown to the user start at 1 and positions at 0, so "3" picks position 2. The lower
    // bound keeps 0 from wrapping around in the subtraction.
    if (*number >= 1 && *number <= interfaces.size()) return &interfaces[*number - 1];
    return UsageError{"there is no service number " + *wanted + "; the catalogue has 1 to " +
                      std::to_string(interfaces.size())};
  }
  // The cells hold GBK, so the typed UTF-8 name is converted before it is compared.
  const text::Text name = text::utf8_to_gbk(*wanted);
  std::vector<const InterfaceEntry*> whole;
  std::vector<const InterfaceEntry*> starting;
  for (const InterfaceEntry& entry : interfaces) {
    // An empty request must not match an unnamed row; it ends in the "no service is named" error
    // instead.
    if (name.empty() || entry.name().empty()) continue;
    if (text::compare_text(entry.name(), name, false) == 0) {
      whole.push_back(&entry);
    } else if (text::find_text(entry.name(), name, 1, true) == 1) {
      starting.push_back(&entry);
    }
  }
  // Beginnings count only when no whole name fits: with services "abc" and "abcd", "abc" picks the
  // first, while "ab" fits both and gives the error that lists them.
  const auto& matches = whole.empty() ? starting : whole;
  if (matches.size() == 1) return matches.front();
  if (matches.empty())
    return UsageError{"no service is named " + quoted_input(*wanted) + "; the services are " +
                      candidate_list(all_of(interfaces))};
  return UsageError{"the name " + quoted_input(*wanted) +
                    " fits several services: " + candidate_list(matches) + "; give its number"};
}

}  // namespace quorvel::front
