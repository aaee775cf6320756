// --service NAME|NUMBER: which interface of the catalogue a shorten run uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "front/row_collector.h"
#include "front/usage_error.h"

namespace quorvel::front {

// Nothing given: the first interface. A number picks that row; a name matches
// in any ASCII letter case, whole or as the start of exactly one name.
std::variant<const InterfaceEntry*, UsageError> choose_service(const std::vector<InterfaceEntry>& interfaces,
                                                               const std::optional<std::string>& wanted);

// "3 (is.gd)": how messages name an interface.
std::string service_label(const InterfaceEntry& entry);

}  // namespace quorvel::front
