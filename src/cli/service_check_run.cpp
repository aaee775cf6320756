/*
 * Tries the chosen services one after another and prints a result for each as soon as it is known.
 * check_service turns the core's answer into a ServiceOutcome, which text_line or json_record then
 * formats. The outcome's word also decides the exit status, so it must stay in step with the
 * comparison in run_service_check.
 */
#include "cli/service_check_run.h"

#include <chrono>
#include <cstdio>

#include "cli/interruption.h"
#include "front/check_outcome.h"
#include "front/failure_reason.h"
#include "front/json_output.h"
#include "front/service_choice.h"
#include "front/terminal_text.h"

namespace quorvel::cli {
namespace {

struct ServiceOutcome {
  std::string word;    // matches, cannot_tell, leads_elsewhere or fails
  std::string detail;  // English, one line
  text::Text short_link;
  double seconds = 0;
};

ServiceOutcome check_service(const front::InterfaceEntry& service, const ServiceCheckRun& run) {
  ServiceOutcome outcome;
  // A service with a problem of its own is never asked, so its time stays 0.
  if (!service.own_problem.empty()) {
    outcome.word = "fails";
    outcome.detail = "fails: " + service.own_problem;
    return outcome;
  }
  const core::ServiceCheck checked =
      core::check_service(service.request(), run.address, run.generation, run.link_requests);
  outcome.seconds = std::chrono::duration<double>(checked.took).count();
  // No check means that no link came back to be checked, so the generation holds the reason.
  if (!checked.check) {
    outcome.word = "fails";
    outcome.detail = "fails: " + front::failure_reason(checked.generation);
    return outcome;
  }
  outcome.short_link = checked.generation.shown;
  outcome.word = core::verdict_word(checked.check->verdict);
  outcome.detail = checked.passed() ? "works and matches" : "works but " + front::check_text(*checked.check);
  return outcome;
}

std::string seconds_text(double seconds) {
  char buffer[32];
  // Two decimals: 1.234 becomes "1.23 s". The JSON record keeps the number unrounded.
  std::snprintf(buffer, sizeof buffer, "%.2f s", seconds);
  return buffer;
}

std::string text_line(const front::InterfaceEntry& service, const ServiceOutcome& outcome) {
  return front::terminal_text(service.number()) + "\t" + front::terminal_text(service.name()) + "\t" +
         outcome.detail + "\t" + seconds_text(outcome.seconds);
}

std::string json_record(const front::InterfaceEntry& service, const ServiceOutcome& outcome) {
  nlohmann::ordered_json record = {{"number", front::json_text(service.number())},
                                   {"service", front::json_text(service.name())}};
  record["outcome"] = outcome.word;
  // JSON gets null rather than an empty string when there is no short link.
  record["short_link"] =
      outcome.short_link.empty() ? nlohmann::ordered_json(nullptr) : front::json_text(outcome.short_link);
  record["detail"] = outcome.detail;
  record["seconds"] = outcome.seconds;
  return front::json_line(record);
}

}  // namespace

int run_service_check(const ServiceCheckRun& run, front::StandardOutput& output,
                      front::StandardError& errors) {
  bool all_match = true;
  for (const front::InterfaceEntry* service : run.services) {
    errors.progress("checking " + front::service_label(*service));
    const ServiceOutcome outcome = check_service(*service, run);
    // An interruption may have cut this check short, so its outcome is dropped, not printed as a
    // failure.
    if (interrupted()) break;
    // A link whose check cannot tell counts against the status too: only "matches" keeps it at 0.
    all_match = all_match && outcome.word == "matches";
    if (!output.write_line(run.json ? json_record(*service, outcome) : text_line(*service, outcome)))
      return 1;
  }
  errors.clear_progress();
  if (interrupted()) return interrupted_exit_status;
  return all_match ? 0 : 1;
}

}  // namespace quorvel::cli
