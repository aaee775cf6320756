/*
 * Generates a short link for the test address and, if there is one, checks where it leads, timing
 * both together. Without a short link the check stays absent and passed() is false.
 */
#include "core/service_check.h"

namespace quorvel::core {

ServiceCheck check_service(const RequestDescription& request, std::string_view test_address,
                           const GenerationOptions& generation_options,
                           const LinkRequestOptions& link_options) {
  // A steady clock is not moved by changes to the system time.
  const auto started = std::chrono::steady_clock::now();
  ServiceCheck outcome;
  outcome.generation = generate(request, test_address, generation_options);
  if (outcome.generation.has_short_link())
    outcome.check = check_link(outcome.generation, test_address, link_options);
  outcome.took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  return outcome;
}

}  // namespace quorvel::core
