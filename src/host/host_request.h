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

// The most of a message's "type" or "id" string a reply repeats: a longer one
// is not repeated, so no reply grows with what the caller sent there.
inline constexpr std::size_t max_repeated_size = 256;

struct ParsedRequest {
  std::variant<Request, RequestError> request;
  // The message's "type" when it is a string of at most max_repeated_size
  // bytes, for the reply.
  std::string type_word;
  // The message's "id" when it is a number or a string of at most
  // max_repeated_size bytes: the reply carries it back, so a caller with
  // several requests on one port can match them. A longer string is an error.
  nlohmann::ordered_json id;
};

ParsedRequest parse_request(std::string_view message);

}  // namespace quorvel::host
