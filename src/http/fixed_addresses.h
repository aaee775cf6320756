// Names answered without asking the resolver, for the whole process: how a
// test reaches a name of its choosing on loopback. Empty, as it starts: every
// name is resolved.
#pragma once

#include <string>
#include <vector>

namespace quorvel::http {

// Entries as libcurl's resolve list reads them: "host:port:address".
void set_fixed_addresses(std::vector<std::string> entries);
std::vector<std::string> fixed_addresses();

}  // namespace quorvel::http
