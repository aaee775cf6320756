// What the history keeps of one generation, from what the front end has.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/generation.h"
#include "history/history_entry.h"

namespace quorvel::core {

// The interface a generation went through, as the list holds it (GBK).
struct RecordedInterface {
  std::string_view name;
  std::string_view method;
  std::string_view api_path;
};

// The history row of a generation that gave a short link; nothing for any
// other. time: seconds since 1970-01-01 UTC.
std::optional<history::NewEntry> history_entry(std::string_view long_address, AddressForm form,
                                               const RecordedInterface& interface,
                                               const Generation& generation, std::int64_t time);

// Now, in the history's seconds.
std::int64_t history_time_now();

}  // namespace quorvel::core
