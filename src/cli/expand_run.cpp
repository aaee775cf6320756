/*
 * Follows each requested link through its redirects and writes the chain it took. run_expand gets
 * the hops from core::follow_link and passes them to write_hops, which writes one tab-separated
 * line per hop or a single JSON record for the link. A chain that ends in anything but an answer
 * is also reported on the error stream and makes the exit status 1. Links are handled in order,
 * and one link's output is written before the next is followed.
 */
#include "cli/expand_run.h"

#include "cli/interruption.h"
#include "core/link_hops.h"
#include "core/web_address.h"
#include "front/failure_reason.h"
#include "front/json_output.h"
#include "front/terminal_text.h"
#include "text/code_page.h"

namespace quorvel::cli {
namespace {

// Addresses are UTF-8 from here on; only what could steer the terminal is masked.
std::string shown(const std::string& address) { return front::quoted_input(address, 2000); }

// Adds the host in both its Unicode and ASCII form when international_host yields one; for other
// addresses the line simply ends after the address.
std::string host_note(const std::string& address) {
  const auto host = core::international_host(address);
  return host ? " [host " + host->unicode + " = " + host->ascii + "]" : "";
}

// The hop's failure with what the transfer knows of its cause; "" when it answered.
std::string hop_error(const core::LinkAnswer& answer) {
  return answer.failure_code != 0 ? front::numbered_failure_text(answer.failure_code, answer.cause) : "";
}

std::string hop_line(std::size_t number, const core::LinkHop& hop) {
  const core::LinkAnswer& answer = hop.answer;
  std::string line = std::to_string(number) + "\t";
  // The second column holds either the failure text or the status code, so a failed hop keeps the
  // same column layout as an answered one.
  line += answer.failure_code != 0 ? hop_error(answer) : std::to_string(answer.status_code);
  line += "\t" + shown(hop.address) + host_note(hop.address);
  // A Location value may arrive as GBK bytes, so it is turned into UTF-8 before it is quoted, like
  // the addresses.
  if (!answer.location.empty())
    line += "\tLocation: " + front::quoted_input(text::utf8_or_gbk_to_utf8(answer.location).str(), 2000);
  return line;
}

std::string end_word(core::HopsEnd end) {
  switch (end) {
    case core::HopsEnd::answer:
      return "answer";
    case core::HopsEnd::failed:
      return "failed";
    case core::HopsEnd::loop:
      return "loop";
    case core::HopsEnd::not_web:
      return "not_web";
    case core::HopsEnd::no_target:
      return "no_target";
    case core::HopsEnd::too_many:
      // Leaves the switch for the return below, which also gives the function a value should the
      // enum hold something unlisted.
      break;
  }
  return "too_many";
}

// Turns an empty text into JSON null, so a reader can tell "nothing there" without comparing
// strings.
nlohmann::ordered_json or_null(const std::string& text) {
  return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

std::string json_record(const std::string& link, const core::LinkHops& hops) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const core::LinkHop& hop : hops.hops) {
    const core::LinkAnswer& answer = hop.answer;
    nlohmann::ordered_json record = {{"address", hop.address}};
    // A status code of 0 stands for no status and becomes null; 301 stays the number 301.
    record["status"] = answer.status_code != 0 ? nlohmann::ordered_json(answer.status_code) : nullptr;
    record["location"] = or_null(text::utf8_or_gbk_to_utf8(answer.location).str());
    record["next"] = or_null(hop.next);
    record["error"] = or_null(hop_error(answer));
    list.push_back(std::move(record));
  }
  nlohmann::ordered_json record = {{"link", link}, {"hops", std::move(list)}, {"end", end_word(hops.end)}};
  record["final"] = or_null(hops.final_address);
  return front::json_line(record);
}

bool write_hops(const std::string& link, const core::LinkHops& hops, bool json,
                front::StandardOutput& output) {
  if (json) return output.write_line(json_record(link, hops));
  // Hops are numbered from 1: hops[0] is printed as "1".
  for (std::size_t i = 0; i < hops.hops.size(); ++i)
    if (!output.write_line(hop_line(i + 1, hops.hops[i]))) return false;
  return true;
}

}  // namespace

int run_expand(const ExpandRun& run, front::StandardOutput& output, front::StandardError& errors) {
  bool all_answered = true;
  for (const std::string& link : run.links) {
    if (interrupted()) return interrupted_exit_status;
    const core::LinkHops hops = core::follow_link(link, run.max_hops, run.requests);
    // Checked again because a signal during follow_link can cut the chain short; such a chain is
    // neither printed nor reported.
    if (interrupted()) return interrupted_exit_status;
    if (!write_hops(link, hops, run.json, output)) return 1;
    if (hops.end != core::HopsEnd::answer) {
      // The remaining links are still followed: of three links where the second loops, all three
      // are written and the status is 1.
      all_answered = false;
      errors.report(front::quoted_input(link) + ": " + core::describe_end(hops.end));
    }
  }
  return all_answered ? 0 : 1;
}

}  // namespace quorvel::cli
