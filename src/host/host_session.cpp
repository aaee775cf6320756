/*
 * Answers each message with one reply text: the message is parsed, handed to the method for its
 * type, and the JSON that comes back is put through reply_message. Listing and shortening share a
 * catalogue that is loaded once and kept; expanding a link does without it. Shortening also writes
 * to the history, first the new link and later the outcome of its check. Failures along the way
 * become error replies, so the session goes on to the next message.
 */
#include "host/host_session.h"

#include <future>

#include "catalogue/own_service_folder.h"
#include "core/data_paths.h"
#include "core/history_record.h"
#include "core/link_hops.h"
#include "front/check_outcome.h"
#include "front/failure_reason.h"
#include "front/json_output.h"
#include "front/own_service_rows.h"
#include "front/service_choice.h"
#include "host/host_reply.h"
#include "host/qr_svg.h"
#include "text/code_page.h"

namespace quorvel::host {
namespace {

using Json = nlohmann::ordered_json;

Json or_null(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

Json service_record(const front::InterfaceEntry& entry, std::size_t number) {
  return {{"number", number}, {"name", front::json_text(entry.name())}, {"own", entry.own.has_value()}};
}

Json hop_record(const core::LinkHop& hop) {
  Json record = {{"address", hop.address}};
  // A status code of 0 stands for no status and goes out as null, so a page need not know that
  // convention; a failure code of 0 likewise gives a null error.
  record["status"] = hop.answer.status_code != 0 ? Json(hop.answer.status_code) : Json(nullptr);
  record["next"] = or_null(hop.next);
  record["error"] =
      or_null(hop.answer.failure_code != 0 ? front::numbered_failure_text(hop.answer.failure_code) : "");
  return record;
}

// What the history has to tell goes to standard error.
history::WriterEvents told_on(front::StandardError& errors) {
  history::WriterEvents events;
  events.told = [&errors](const std::string& message) { errors.report(message); };
  return events;
}

}  // namespace

// The history reads keep_history from the member settings_, which is initialized first, because
// the parameter has been moved from by then. The errors object is held by reference, here and in
// the writer's callback, and must outlive the session.
HostSession::HostSession(front::RunSettings settings, front::StandardError& errors)
    : settings_(std::move(settings)),
      errors_(errors),
      history_(core::history_file(), settings_.keep_history),
      history_writer_(history_, told_on(errors)) {}

std::string HostSession::answer(std::string_view message) {
  const ParsedRequest parsed = parse_request(message);
  if (const auto* error = std::get_if<RequestError>(&parsed.request))
    return reply_message(error_reply(parsed.type_word, parsed.id, error->message));
  const Request& request = std::get<Request>(parsed.request);
  switch (request.type) {
    case RequestType::services:
      return reply_message(services(parsed));
    case RequestType::shorten:
      return reply_message(shorten(parsed, request));
    case RequestType::expand:
      break;
  }
  // Stands after the switch so that every path returns a value; only expand requests get here.
  return reply_message(expand(parsed, request));
}

// A failed load is kept like a good one: later calls return null again without another try, and
// the reason stays in catalogue_->failure for the callers. The user's own services are appended
// once, after a successful load, so the numbers given out hold for the whole session.
const front::LoadedCatalogue* HostSession::catalogue() {
  if (!catalogue_) {
    catalogue_ = front::load_interfaces(settings_.catalogue, errors_);
    if (catalogue_->failure.empty())
      front::append_own_services(catalogue_->interfaces, core::own_services_path());
  }
  return catalogue_->failure.empty() ? &*catalogue_ : nullptr;
}

Json HostSession::services(const ParsedRequest& parsed) {
  const front::LoadedCatalogue* loaded = catalogue();
  if (!loaded) return error_reply(parsed.type_word, parsed.id, catalogue_->failure);
  Json list = Json::array();
  // Numbers start at 1: the entry at index 0 is service 1.
  for (std::size_t i = 0; i < loaded->interfaces.size(); ++i)
    list.push_back(service_record(loaded->interfaces[i], i + 1));
  Json reply = reply_head(parsed.type_word, parsed.id, true);
  reply["services"] = std::move(list);
  reply["source"] = loaded->source;
  return reply;
}

// Whatever can be refused without calling the service is tested first: the catalogue, the choice
// of service, a problem with an own service and an empty address. After generation the reply
// carries the address and service even on failure, so the caller sees what was tried.
Json HostSession::shorten(const ParsedRequest& parsed, const Request& request) {
  const front::LoadedCatalogue* loaded = catalogue();
  if (!loaded) return error_reply(parsed.type_word, parsed.id, catalogue_->failure);
  const auto choice = front::choose_service(loaded->interfaces, request.service);
  if (const auto* error = std::get_if<front::UsageError>(&choice))
    return error_reply(parsed.type_word, parsed.id, error->message);
  const front::InterfaceEntry& service = *std::get<const front::InterfaceEntry*>(choice);
  if (!service.own_problem.empty()) return error_reply(parsed.type_word, parsed.id, service.own_problem);
  if (request.address.empty()) return error_reply(parsed.type_word, parsed.id, "an empty address");

  // A copy, so that an alias holds for this request and not for the ones after it.
  core::GenerationOptions options = settings_.generation;
  if (request.alias) options.custom_name = *request.alias;
  const core::Generation generation = core::generate(service.request(), request.address, options);
  const std::string failure = front::failure_reason(generation);
  Json reply = failure.empty() ? reply_head(parsed.type_word, parsed.id, true)
                               : error_reply(parsed.type_word, parsed.id, failure);
  reply["address"] = request.address;
  reply["service"] =
      service_record(service, static_cast<std::size_t>(&service - loaded->interfaces.data()) + 1);
  if (!failure.empty()) return reply;

  // Kept before its check, which may take long; the check's outcome follows on its ticket.
  history::Ticket ticket;
  if (auto entry = core::history_entry(request.address, core::AddressForm::utf8,
                                       {service.name(), service.method(), service.api_path()}, generation,
                                       core::history_time_now()))
    ticket = history_writer_.keep(std::move(*entry));
  // The drawing task gets only a view of this string. It is declared before the future so that it
  // is destroyed after it: the future of a started task waits in its destructor, and the text
  // stays valid even if the check throws.
  const std::string short_link = text::gbk_to_utf8(generation.shown).str();
  reply["short_link"] = short_link;
  // The code is drawn while the check waits for the service; without a
  // thread to spare, it is drawn when asked for.
  std::future<std::optional<std::string>> qr =
      std::async(std::launch::async | std::launch::deferred, qr_svg, std::string_view(short_link));
  std::optional<core::LinkCheck> check;
  // The check uses the link's bytes as generated, not the UTF-8 text made for the reply.
  if (settings_.verify) check = core::check_link(generation.shown, request.address, settings_.link_requests);
  reply["check"] = check ? front::check_json(*check) : Json(nullptr);
  if (check) history_writer_.set_verification(ticket, std::string(core::verdict_word(check->verdict)));
  // Waits for the drawing thread, or draws here if the task was deferred. A link that gives no
  // code has a null "qr_svg" and the reply is still ok.
  std::optional<std::string> svg = qr.get();
  reply["qr_svg"] = svg ? Json(std::move(*svg)) : Json(nullptr);
  return reply;
}

Json HostSession::expand(const ParsedRequest& parsed, const Request& request) {
  if (request.link.empty()) return error_reply(parsed.type_word, parsed.id, "an empty link");
  const core::LinkHops hops =
      core::follow_link(request.link, core::default_max_hops, settings_.link_requests);
  Json list = Json::array();
  for (const core::LinkHop& hop : hops.hops) list.push_back(hop_record(hop));
  // Only a chain that ends in an answer is ok. Any other end still sends the hops followed so far,
  // with "error" telling why it stopped.
  Json reply = reply_head(parsed.type_word, parsed.id, hops.end == core::HopsEnd::answer);
  reply["link"] = request.link;
  reply["hops"] = std::move(list);
  reply["final"] = or_null(hops.final_address);
  if (hops.end != core::HopsEnd::answer) reply["error"] = core::describe_end(hops.end);
  return reply;
}

}  // namespace quorvel::host
