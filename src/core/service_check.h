// Does a service still work, and do its links lead where they should? One
// generation of a test address, then the check of the new link.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "core/generation.h"
#include "core/link_check.h"

namespace quorvel::core {

// A page of the domain reserved for examples: no real site is ever asked for it.
inline constexpr std::string_view default_test_address = "https://example.com/quorvel-check";

struct ServiceCheck {
  Generation generation;
  std::optional<LinkCheck> check;  // absent when the generation gave no short link
  std::chrono::milliseconds took{0};

  // Works, and its link leads to the test address.
  bool passed() const { return check && check->verdict == LinkVerdict::matches; }
};

ServiceCheck check_service(const RequestDescription& request, std::string_view test_address,
                           const GenerationOptions& generation_options,
                           const LinkRequestOptions& link_options);

}  // namespace quorvel::core
