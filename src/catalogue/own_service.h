// A shortening service of the user's own: one document in the catalogue's
// format, whose flat API object may also carry Headers, Encoding and Reply Key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quorvel::catalogue {

// Every text UTF-8, as the document holds it. Empty optional members are left
// out of the document.
struct OwnService {
  std::string name;
  std::string author;
  std::string version;
  std::string method;         // "GET" or "POST"
  std::string api_path;       // an http or https address; may hold $Url$ and $Key$
  std::string data_template;  // may hold $Url$ and $Key$
  std::string charset;
  std::string alias;
  std::string headers;    // header lines joined by CRLF; may hold $Key$
  std::string encoding;   // "" (percent), "percent", "form" or "json"
  std::string reply_key;  // the reply member that holds the link
};

// The member a problem belongs to, so a dialog can show it beside its field.
enum class OwnServiceField {
  document,
  name,
  method,
  api_path,
  data_template,
  charset,
  alias,
  headers,
  encoding,
  reply_key,
};

struct OwnServiceProblem {
  OwnServiceField field;
  std::string message;  // English, one line; names no key
};

// The first thing wrong with the service; nothing when it can be saved and sent.
std::optional<OwnServiceProblem> own_service_problem(const OwnService& service);

// Reads a document; refuses one that is no JSON object, has no flat API
// object, or describes no usable service.
std::variant<OwnService, OwnServiceProblem> parse_own_service(std::string_view document);

// The document of a service, indented, members in the catalogue's order.
std::string own_service_document(const OwnService& service);

// The header names a document may not set: they would change where the
// request goes or how its body is framed.
bool is_reserved_header(std::string_view name);

}  // namespace quorvel::catalogue
