#include "cli/shorten_batch.h"

#include <nlohmann/json.hpp>

#include "cli/cause_text.h"
#include "cli/check_outcome.h"
#include "cli/failure_reason.h"
#include "cli/interruption.h"
#include "cli/json_output.h"
#include "cli/terminal_text.h"

namespace quorvel::cli {
namespace {

std::string_view trimmed(std::string_view address) {
  constexpr std::string_view blanks = " \t\r\n\v\f";
  const std::size_t first = address.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return address.substr(first, address.find_last_not_of(blanks) - first + 1);
}

}  // namespace

// What the cli refuses before the core is asked: the core refuses an address
// that would go out changed.
std::string unsendable(std::string_view address, const InterfaceEntry& service) {
  if (!service.own_problem.empty()) return service.own_problem + "; nothing was sent";
  if (address.empty()) return "an empty address";
  return {};
}

std::string shorten_json(std::string_view address, const InterfaceEntry& service,
                         const core::Generation* generation, const std::string& failure,
                         const std::optional<core::LinkCheck>& check) {
  nlohmann::ordered_json record = {{"address", std::string(address)}, {"service", json_text(service.name())}};
  record["short_link"] = failure.empty() ? json_text(generation->shown) : nullptr;
  record["status"] = generation && generation->status_code != 0
                         ? nlohmann::ordered_json(generation->status_code)
                         : nlohmann::ordered_json(nullptr);
  record["message"] = generation ? english_message(*generation) : "";
  record["error"] = failure.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(failure);
  record["check"] = check ? check_json(*check) : nlohmann::ordered_json(nullptr);
  const std::string_view cause = generation ? cause_text(generation->cause) : "";
  record["cause"] = cause.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(cause);
  return json_line(record);
}

namespace {

struct Outcome {
  std::optional<core::Generation> generation;  // absent when nothing was sent
  std::string failure;                         // "" when a short link came back
  std::optional<core::LinkCheck> check;        // absent when the link was not checked
};

Outcome shorten_one(std::string_view address, const Batch& batch) {
  if (std::string refused = unsendable(address, *batch.service); !refused.empty())
    return {std::nullopt, refused, std::nullopt};
  const InterfaceEntry& service = *batch.service;
  core::Generation generation = core::generate(service.request(), address, batch.options);
  std::string failure = failure_reason(generation);
  std::optional<core::LinkCheck> check;
  if (failure.empty() && batch.verify) check = core::check_link(generation, address, batch.link_requests);
  return {std::move(generation), std::move(failure), std::move(check)};
}

std::string json_record(std::string_view address, const InterfaceEntry& service, const Outcome& outcome) {
  return shorten_json(address, service, outcome.generation ? &*outcome.generation : nullptr, outcome.failure,
                      outcome.check);
}

std::string progress_text(std::size_t done, const std::optional<std::size_t>& total) {
  if (total) return "shortening " + std::to_string(done + 1) + " of " + std::to_string(*total);
  return "shortening address " + std::to_string(done + 1);
}

}  // namespace

int run_batch(const Batch& batch, StandardOutput& output, StandardError& errors) {
  bool all_shortened = true;
  std::size_t done = 0;
  while (!interrupted()) {
    const std::optional<std::string> given = batch.next_address();
    if (!given || interrupted()) break;
    const std::string_view address = trimmed(*given);
    if (address.empty() && batch.skip_blank) continue;
    if (output.reader_gone()) return 1;

    errors.progress(progress_text(done, batch.total));
    const Outcome outcome = shorten_one(address, batch);
    ++done;
    if (interrupted()) break;
    if (!outcome.failure.empty()) {
      all_shortened = false;
      errors.report(quoted_input(address) + ": " + outcome.failure);
    }
    if (outcome.check) {
      if (outcome.check->verdict == core::LinkVerdict::leads_elsewhere) all_shortened = false;
      errors.report(terminal_text(outcome.generation->shown) + ": " + check_text(*outcome.check));
    }
    bool written = true;
    if (batch.json) {
      written = output.write_line(json_record(address, *batch.service, outcome));
    } else if (outcome.failure.empty()) {
      written = output.write_line(terminal_text(outcome.generation->shown));
    }
    if (!written) return 1;
    if (outcome.failure.empty() && batch.on_printed)
      batch.on_printed(address, *outcome.generation, outcome.check);
  }
  errors.clear_progress();
  if (interrupted()) return interrupted_exit_status;
  return all_shortened ? 0 : 1;
}

}  // namespace quorvel::cli
