/*
 * Turns a service document into an OwnService and back, and decides whether a service is usable.
 * Two tables pair JSON member names with struct members; reading, the text checks and writing walk
 * these same tables, so a new text member is added there. Parsing fills the struct first and then
 * runs own_service_problem, which callers can also run on a service they built themselves. The
 * checks stop at the first problem and return it with the field to blame; an empty optional means
 * none was found.
 */
#include "catalogue/own_service.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <span>

#include "text/case.h"
#include "text/code_page.h"

namespace quorvel::catalogue {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t longest_name = 120;
constexpr std::string_view url_placeholder = "$Url$";

std::optional<OwnServiceProblem> problem(OwnServiceField field, std::string message) {
  return OwnServiceProblem{field, std::move(message)};
}

// The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would then be
// negative and count as below 0x20.
bool has_control(std::string_view text, bool tab_allowed = false) {
  return std::ranges::any_of(text, [tab_allowed](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && !(tab_allowed && byte == '\t')) || byte == 0x7F;
  });
}

// Rows and requests carry GBK: a text that does not come back unchanged would
// go out altered.
bool survives_gbk(std::string_view utf8) { return text::gbk_to_utf8(text::utf8_to_gbk(utf8)).view() == utf8; }

bool is_token_char(unsigned char c) {
  return (c >= '0' && c <= '9') || text::is_ascii_letter(c) ||
         std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

std::optional<OwnServiceProblem> header_line_problem(std::string_view line) {
  // headers_problem has already split at CRLF, so a CR or LF still here stands alone. A receiver
  // may take it as a line end and see a second header that the checks below did not look at.
  if (line.find_first_of("\r\n") != std::string_view::npos)
    return problem(OwnServiceField::headers,
                   "a header line holds a bare CR or LF; lines are separated by CRLF");
  const std::size_t colon = line.find(':');
  // Without a colon this is the whole line, and the npos test below refuses it. In "Host : a" the
  // name keeps its trailing space and fails the token test before it is compared with the reserved
  // names.
  const std::string_view name = line.substr(0, colon);
  if (colon == std::string_view::npos || name.empty() ||
      !std::ranges::all_of(name, [](char c) { return is_token_char(static_cast<unsigned char>(c)); }))
    return problem(OwnServiceField::headers, "a header line is not of the form 'Name: value'");
  if (is_reserved_header(name))
    return problem(OwnServiceField::headers, "a header may not set " + std::string(name));
  if (has_control(line.substr(colon + 1), true))
    return problem(OwnServiceField::headers, "a header value holds a control character");
  return std::nullopt;
}

std::optional<OwnServiceProblem> headers_problem(std::string_view headers) {
  constexpr std::string_view separator = "\r\n";
  // Takes one line per round: "A: 1", CRLF, "B: 2", CRLF gives "A: 1", then "B: 2", and the empty
  // rest ends the loop. A last line without CRLF leaves by the break.
  while (!headers.empty()) {
    const std::size_t end = headers.find(separator);
    const std::string_view line = headers.substr(0, end);
    if (!line.empty())
      if (auto found = header_line_problem(line)) return found;
    if (end == std::string_view::npos) break;
    headers.remove_prefix(end + separator.size());
  }
  return std::nullopt;
}

std::optional<OwnServiceProblem> name_problem(std::string_view name) {
  // Must come first: front() and back() below are undefined on an empty name.
  if (name.empty()) return problem(OwnServiceField::name, "the name is empty");
  if (name.size() > longest_name)
    return problem(OwnServiceField::name,
                   "the name is longer than " + std::to_string(longest_name) + " bytes");
  // The name is also the document's file name.
  if (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos ||
      name.front() == '.')
    return problem(OwnServiceField::name, "the name may not hold '/' or '..' nor begin with '.'");
  if (has_control(name)) return problem(OwnServiceField::name, "the name holds a control character");
  if (name.front() == ' ' || name.back() == ' ')
    return problem(OwnServiceField::name, "the name begins or ends with a space");
  return std::nullopt;
}

bool is_web_address(std::string_view address) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (text::starts_with_ignoring_ascii_case(address, scheme) && address.size() > scheme.size()) return true;
  }
  return false;
}

std::optional<OwnServiceProblem> request_problem(const OwnService& service) {
  if (service.method != "GET" && service.method != "POST")
    return problem(OwnServiceField::method, "the method must be GET or POST");
  if (!is_web_address(service.api_path) || service.api_path.find_first_of(" \t") != std::string::npos)
    return problem(OwnServiceField::api_path, "the API path must be an http or https address");
  // One of the two must take the long address, or the request would carry nothing to shorten.
  // Letter case is ignored, so $url$ counts too.
  if (text::find_ignoring_ascii_case(service.data_template, url_placeholder) == std::string_view::npos &&
      text::find_ignoring_ascii_case(service.api_path, url_placeholder) == std::string_view::npos)
    return problem(OwnServiceField::data_template, "neither the data nor the API path holds $Url$");
  if (!service.encoding.empty() && service.encoding != "percent" && service.encoding != "form" &&
      service.encoding != "json")
    return problem(OwnServiceField::encoding, "the encoding must be percent, form or json");
  if (service.encoding == "json" && service.method != "POST")
    return problem(OwnServiceField::encoding, "the json encoding fills a POST body; choose POST");
  return headers_problem(service.headers);
}

struct TextMember {
  std::string_view member;
  std::string OwnService::*text;
  OwnServiceField field;
};

// Author and Version have no field of their own in OwnServiceField, so their problems go to
// document. The order of the rows, here and in api_members, is the order in the written document,
// since ordered_json keeps insertion order.
constexpr std::array<TextMember, 3> document_members{{
    {"Name", &OwnService::name, OwnServiceField::name},
    {"Author", &OwnService::author, OwnServiceField::document},
    {"Version", &OwnService::version, OwnServiceField::document},
}};

constexpr std::array<TextMember, 8> api_members{{
    {"Type", &OwnService::method, OwnServiceField::method},
    {"Data", &OwnService::data_template, OwnServiceField::data_template},
    {"API Path", &OwnService::api_path, OwnServiceField::api_path},
    {"Charset", &OwnService::charset, OwnServiceField::charset},
    {"Alias", &OwnService::alias, OwnServiceField::alias},
    {"Headers", &OwnService::headers, OwnServiceField::headers},
    {"Encoding", &OwnService::encoding, OwnServiceField::encoding},
    {"Reply Key", &OwnService::reply_key, OwnServiceField::reply_key},
}};

std::optional<OwnServiceProblem> text_problem(const OwnService& service) {
  for (const auto& members :
       {std::span<const TextMember>(document_members), std::span<const TextMember>(api_members)}) {
    for (const TextMember& member : members) {
      const std::string& value = service.*member.text;
      if (!survives_gbk(value))
        return problem(member.field,
                       std::string(member.member) + " is not UTF-8 or holds a character GBK cannot hold");
      // Headers are left out because their CRLF separators are control characters; headers_problem
      // checks them line by line. In the other members a tab is refused too.
      if (member.field != OwnServiceField::headers && has_control(value))
        return problem(member.field, std::string(member.member) + " holds a control character");
    }
  }
  return std::nullopt;
}

// Strings as they stand, numbers as their JSON text, as the catalogue reads them.
std::optional<std::string> member_value(const Json& object, std::string_view member) {
  const auto found = object.find(member);
  if (found == object.end()) return std::string();
  if (found->is_string()) return found->get<std::string>();
  if (found->is_number()) return found->dump();
  // true, false and null end up here, as objects and arrays do; read_members reports them as not a
  // string.
  return std::nullopt;
}

// Stops at the first member that is neither a string nor a number. Those before it are already
// filled in by then, so the caller drops the service on failure.
std::optional<OwnServiceProblem> read_members(const Json& object, std::span<const TextMember> members,
                                              OwnService& service) {
  for (const TextMember& member : members) {
    auto value = member_value(object, member.member);
    if (!value) return problem(member.field, std::string(member.member) + " is not a string");
    service.*member.text = std::move(*value);
  }
  return std::nullopt;
}

}  // namespace

// HTTP header names ignore letter case, so "host" is reserved as well. The whole name must match:
// "Host-Id" is not reserved.
bool is_reserved_header(std::string_view name) {
  return std::ranges::any_of(
      std::array<std::string_view, 3>{"Host", "Content-Length", "Transfer-Encoding"},
      [name](std::string_view reserved) { return text::equal_ignoring_ascii_case(name, reserved); });
}

std::optional<OwnServiceProblem> own_service_problem(const OwnService& service) {
  if (auto found = name_problem(service.name)) return found;
  if (auto found = text_problem(service)) return found;
  return request_problem(service);
}

std::variant<OwnService, OwnServiceProblem> parse_own_service(std::string_view document) {
  // With false as the last argument a syntax error gives a discarded value instead of an
  // exception.
  const Json parsed = Json::parse(document, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object())
    return OwnServiceProblem{OwnServiceField::document, "the document is not a JSON object"};
  const auto api = parsed.find("API");
  if (api == parsed.end() || !api->is_object())
    return OwnServiceProblem{OwnServiceField::document, "the document has no API object"};
  // Covers members outside api_members too. Unknown members with a plain value are passed over and
  // not kept, so writing the service again drops them.
  for (const auto& [member, value] : api->items()) {
    if (value.is_structured())
      return OwnServiceProblem{OwnServiceField::document, "the API object is not flat: " + member +
                                                              " holds " +
                                                              (value.is_object() ? "an object" : "an array")};
  }
  OwnService service;
  if (auto found = read_members(parsed, document_members, service)) return *found;
  if (auto found = read_members(*api, api_members, service)) return *found;
  if (auto found = own_service_problem(service)) return *found;
  return service;
}

std::string own_service_document(const OwnService& service) {
  Json document;
  for (const TextMember& member : document_members) document[member.member] = service.*member.text;
  Json api = Json::object();
  for (const TextMember& member : api_members) {
    const std::string& value = service.*member.text;
    // Data is written even when empty, as for a GET service whose API path holds $Url$.
    if (!value.empty() || member.field == OwnServiceField::data_template) api[member.member] = value;
  }
  document["API"] = std::move(api);
  // The default handler throws on invalid UTF-8; replace writes U+FFFD instead, so even an
  // unchecked service gives a document.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace quorvel::catalogue
