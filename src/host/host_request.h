// What the extension asks of the host, read from one message.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quorvel::host {

enum class RequestType { services, shorten, expand };

struct Request {
  RequestType type = RequestType::services;
  std::string address{};                 // shorten: the long address
  std::optional<std::string> service{};  // shorten: a number or a name; absent for the first service
  std::optional<std::string> alias{};    // shorten: the short link's name of the user's choosing
  std::string link{};                    // expand: the link to follow
};

struct RequestError {
  std::string message;  // English, one line
};

struct ParsedRequest {
  std::variant<Request, RequestError> request;
  std::string type_word;  // the message's "type" when it is a string, for the reply
  // The message's "id" when it is a string or a number: the reply carries it
  // back, so a caller with several requests on one port can match them.
  nlohmann::ordered_json id;
};

ParsedRequest parse_request(std::string_view message);

}  // namespace quorvel::host
