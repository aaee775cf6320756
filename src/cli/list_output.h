// quorvel-cli list: the interfaces, as lines or as one JSON array.
#pragma once

#include <string>
#include <vector>

#include "front/row_collector.h"

namespace quorvel::cli {

// number, name, method, author and version, separated by tabs.
std::vector<std::string> interface_lines(const std::vector<front::InterfaceEntry>& interfaces);

// One object per interface, in list order, on one line.
std::string interface_json(const std::vector<front::InterfaceEntry>& interfaces);

}  // namespace quorvel::cli
