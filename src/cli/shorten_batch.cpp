/*
 * Decides before sending whether an address is turned away, and turns the outcome for one address
 * into a JSON record. The functions share no state and only read their arguments. The record has
 * the same keys in the same order whatever happened, with null or an empty message where there is
 * nothing to tell.
 */
#include "cli/shorten_batch.h"

#include <nlohmann/json.hpp>

#include "front/cause_text.h"
#include "front/check_outcome.h"
#include "front/failure_reason.h"
#include "front/json_output.h"

namespace quorvel::cli {

// What the cli refuses before the core is asked: the core refuses an address
// that would go out changed.
std::string unsendable(std::string_view address, const front::InterfaceEntry& service) {
  // The service's own problem comes first, so it is the reason given even when the address is
  // empty too.
  if (!service.own_problem.empty()) return service.own_problem + "; nothing was sent";
  if (address.empty()) return "an empty address";
  return {};
}

std::string shorten_json(std::string_view address, const front::InterfaceEntry& service,
                         const core::Generation* generation, const std::string& failure,
                         const std::optional<core::LinkCheck>& check) {
  nlohmann::ordered_json record = {{"address", std::string(address)},
                                   {"service", front::json_text(service.name())}};
  // An empty failure requires a non-null generation, which is dereferenced here without a check;
  // the later fields accept null.
  record["short_link"] = failure.empty() ? front::json_text(generation->shown) : nullptr;
  // A status code of 0 is written as null, just like a missing generation.
  record["status"] = generation && generation->status_code != 0
                         ? nlohmann::ordered_json(generation->status_code)
                         : nlohmann::ordered_json(nullptr);
  record["message"] = generation ? front::english_message(*generation) : "";
  record["error"] = failure.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(failure);
  record["check"] = check ? front::check_json(*check) : nlohmann::ordered_json(nullptr);
  const std::string_view cause = generation ? front::cause_text(generation->cause) : "";
  record["cause"] = cause.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(cause);
  return front::json_line(record);
}

}  // namespace quorvel::cli
