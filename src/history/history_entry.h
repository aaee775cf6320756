// One generated link as the history keeps it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel::history {

// Every text is UTF-8.
struct NewEntry {
  std::int64_t time = 0;     // seconds since 1970-01-01 UTC
  std::string long_address;  // as the user typed it
  std::string short_link;
  std::string service;                      // the interface's name as the list shows it
  std::string api_path;                     // where the request went
  std::string method;                       // "GET" or "POST"
  std::optional<std::string> verification;  // what the check of the link found; none yet
};

struct Entry : NewEntry {
  std::int64_t id = 0;  // never reused, also after a delete
};

}  // namespace quorvel::history
