/*
 * Turns the text of one message into either a typed request or an error that says what is wrong
 * with it. parse_request first settles what the reply will repeat, the type word and the id, and
 * only then hands the document to the reader for its type. An error found in a later member can
 * therefore still be matched to its request. Bad JSON comes back as an error text, not as an
 * exception.
 */
#include "host/host_request.h"

namespace quorvel::host {
namespace {

using Json = nlohmann::ordered_json;

// With both fields empty the member was absent and may be; text and error are never both set.
struct Member {
  std::optional<std::string> text;
  std::string error;  // "" when the member is fine
};

// A string member; absent is an error only when required.
Member string_member(const Json& message, const char* name, bool required) {
  const auto found = message.find(name);
  // Null counts as absent for an optional member only; a required one goes on to the "must be a
  // string" error.
  if (found == message.end() || (!required && found->is_null())) {
    if (required) return {std::nullopt, std::string("the request has no \"") + name + "\""};
    return {};
  }
  if (!found->is_string()) return {std::nullopt, std::string("\"") + name + "\" must be a string"};
  return {found->get<std::string>(), {}};
}

// "service" is a row number as the services reply gives it, or a name.
Member service_member(const Json& message) {
  const auto found = message.find("service");
  if (found == message.end() || found->is_null()) return {};
  // A number becomes its decimal text, 3 giving "3", so numbers and names travel on as one string;
  // a negative or fractional number ends in the error below.
  if (found->is_number_unsigned()) return {std::to_string(found->get<std::uint64_t>()), {}};
  if (found->is_string()) return {found->get<std::string>(), {}};
  return {std::nullopt, "\"service\" must be a number or a name"};
}

std::variant<Request, RequestError> shorten_request(const Json& message) {
  Member address = string_member(message, "address", true);
  Member service = service_member(message);
  Member alias = string_member(message, "alias", false);
  for (const Member* member : {&address, &service, &alias})
    if (!member->error.empty()) return RequestError{member->error};
  Request request{RequestType::shorten};
  // No test is needed: a required member without an error has its text.
  request.address = std::move(*address.text);
  request.service = std::move(service.text);
  request.alias = std::move(alias.text);
  return request;
}

std::variant<Request, RequestError> expand_request(const Json& message) {
  Member link = string_member(message, "link", true);
  if (!link.error.empty()) return RequestError{link.error};
  Request request{RequestType::expand};
  request.link = std::move(*link.text);
  return request;
}

std::variant<Request, RequestError> typed_request(const Json& message, const std::string& type) {
  if (type == "services") return Request{RequestType::services};
  if (type == "shorten") return shorten_request(message);
  if (type == "expand") return expand_request(message);
  return RequestError{"unknown request type; the host answers services, shorten and expand"};
}

}  // namespace

ParsedRequest parse_request(std::string_view message) {
  ParsedRequest parsed{RequestError{}, {}, nullptr};
  // The parser refuses malformed UTF-8 inside strings as it refuses other bad JSON.
  const Json document = Json::parse(message, nullptr, false);
  if (document.is_discarded()) {
    parsed.request = RequestError{"the message is not valid JSON in UTF-8"};
    return parsed;
  }
  if (!document.is_object()) {
    parsed.request = RequestError{"the message must be a JSON object"};
    return parsed;
  }
  const auto type = document.find("type");
  if (type != document.end() && type->is_string() &&
      type->get_ref<const std::string&>().size() <= max_repeated_size)
    parsed.type_word = type->get<std::string>();
  const auto id = document.find("id");
  // Tested after type_word is set, so that this error can still name the request's type.
  if (id != document.end() && id->is_string() &&
      id->get_ref<const std::string&>().size() > max_repeated_size) {
    parsed.request = RequestError{"\"id\" is over " + std::to_string(max_repeated_size) + " bytes"};
    return parsed;
  }
  // An id of another kind, such as an object or true, stays null, and the reply then carries none.
  if (id != document.end() && (id->is_string() || id->is_number())) parsed.id = *id;
  if (type == document.end() || !type->is_string()) {
    parsed.request = RequestError{"the request has no \"type\" string"};
    return parsed;
  }
  parsed.request = typed_request(document, type->get<std::string>());
  return parsed;
}

}  // namespace quorvel::host
