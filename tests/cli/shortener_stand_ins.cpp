/*
 * Plays one of three shorteners on a loopback server: shape gives the options that point a client
 * at it, and answer handles what that client then sends. A request passes two gates in order, the
 * key and then the address, and only one that passes both is recorded and given the short link.
 * The record is shared between the request handler and the test reading it, so both sides take the
 * same mutex. The two helpers above the class pull the key and address out of raw headers and the
 * query.
 */
#include "cli/shortener_stand_ins.h"

#include <strings.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "support/percent_decoding.h"

namespace quorvel::cli::testing {
namespace {

using quorvel::testing::RecordedRequest;
using quorvel::testing::ScriptedReply;

ScriptedReply reply(int status, std::string_view reason, const nlohmann::json& body) {
  return {quorvel::testing::http_reply(status, reason, body.dump(), "Content-Type: application/json\r\n")};
}

// The value of a header line, its name in any letter case; nothing when absent.
std::optional<std::string> header_value(const std::string& headers, std::string_view name) {
  std::size_t start = 0;
  while (start < headers.size()) {
    const std::size_t end = headers.find("\r\n", start);
    const std::string line = headers.substr(start, end - start);
    const std::size_t colon = line.find(':');
    // The colon's place must equal the name's length, so comparing that many characters covers the
    // whole header name and a longer name with the same beginning does not match.
    if (colon == name.size() && strncasecmp(line.c_str(), name.data(), name.size()) == 0)
      return line.substr(line.find_first_not_of(' ', colon + 1));
    // Without this break, npos + 2 would wrap round to 1 and the search would start again near the
    // beginning.
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return std::nullopt;
}

// A form field of a query, decoded as a server's form parser does.
std::optional<std::string> query_field(std::string_view target, std::string_view field) {
  const std::size_t query = target.find('?');
  if (query == std::string_view::npos) return std::nullopt;
  std::string rest(target.substr(query + 1));
  std::size_t start = 0;
  // The last field ends at rest.size(), which puts start one past it and ends the loop: in
  // "a=1&url=x" start goes 0, 4, 10 against a size of 9.
  while (start <= rest.size()) {
    const std::size_t end = std::min(rest.find('&', start), rest.size());
    std::string pair = rest.substr(start, end - start);
    // The "=" is part of the match, so asking for "url" does not take a field named "urls".
    if (pair.starts_with(std::string(field) + "=")) {
      std::string value = pair.substr(field.size() + 1);
      // Plus signs turn into spaces before the percent decoding, so an encoded plus survives:
      // "a+b%2Bc" gives "a b+c".
      std::replace(value.begin(), value.end(), '+', ' ');
      return quorvel::testing::percent_decoded(value);
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

// The handler keeps this pointer, so the object must stay at its address while the server can call
// it. server_ is the last member: the others are built before it and outlive it.
ShortenerStandIn::ShortenerStandIn(StandInKind kind, std::string key)
    : kind_(kind),
      key_(std::move(key)),
      shortened_(std::make_shared<std::vector<std::string>>()),
      mutex_(std::make_shared<std::mutex>()),
      server_([this](const RecordedRequest& request) { return answer(request); }) {}

// Returns a copy made under the lock, so requests answered later do not change what the caller
// holds.
std::vector<std::string> ShortenerStandIn::shortened() const {
  std::lock_guard lock(*mutex_);
  return *shortened_;
}

// $Key$ and $Url$ are left as literal placeholders in the options. Each rejection text must stay
// the same as the message answer sends for that kind, or a test comparing the two fails.
StandInShape ShortenerStandIn::shape() const {
  const std::string base = server_.base_url();
  switch (kind_) {
    case StandInKind::yourls:
      return {"YOURLS 自建",
              {"--method", "GET", "--api-path",
               base + "/yourls-api.php?signature=$Key$&action=shorturl&format=json&url=", "--data", "$Url$",
               "--encoding", "form", "--reply-key", "shorturl", "--key-stdin"},
              "Please log in"};
    case StandInKind::kutt:
      return {"Kutt",
              {"--method", "POST", "--api-path", base + "/api/v2/links", "--data", R"({"target": "$Url$"})",
               "--header", "X-API-KEY: $Key$", "--encoding", "json", "--reply-key", "link", "--key-stdin"},
              "API key is not correct."};
    case StandInKind::shlink:
      return {"Shlink",
              {"--method", "POST", "--api-path", base + "/rest/v3/short-urls", "--data",
               R"({"longUrl":"$Url$"})", "--header", "X-Api-Key: $Key$", "--header",
               "Accept: application/json", "--encoding", "json", "--reply-key", "shortUrl", "--key-stdin"},
              "Provided API key does not exist or is invalid."};
  }
  return {};
}

ScriptedReply ShortenerStandIn::answer(const RecordedRequest& request) {
  std::optional<std::string> key;
  std::optional<std::string> address;
  if (kind_ == StandInKind::yourls) {
    key = query_field(request.target, "signature");
    address = query_field(request.target, "url");
  } else {
    key = header_value(request.headers, kind_ == StandInKind::kutt ? "X-API-KEY" : "X-Api-Key");
    // With exceptions turned off, a malformed body yields a discarded value that is no object, so
    // the address stays empty and the reply is 400 instead of a throw.
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    const char* member = kind_ == StandInKind::kutt ? "target" : "longUrl";
    if (body.is_object() && body.contains(member) && body[member].is_string()) address = body[member];
  }
  // An absent key is an empty optional, which equals no string, so it is rejected even if key_ is
  // empty. The key is judged before the address, so a wrong key gets its own error text even when
  // the address is missing too.
  if (key != key_) {
    switch (kind_) {
      case StandInKind::yourls:
        return reply(403, "Forbidden", {{"errorCode", 403}, {"message", "Please log in"}, {"callback", ""}});
      case StandInKind::kutt:
        return reply(401, "Unauthorized", {{"error", "API key is not correct."}});
      case StandInKind::shlink:
        return reply(401, "Unauthorized",
                     {{"title", "Invalid API key"},
                      {"detail", "Provided API key does not exist or is invalid."},
                      {"status", 401}});
    }
  }
  if (!address) return reply(400, "Bad Request", {{"error", "no address"}});
  {
    // Recorded only after both checks, so shortened() leaves out refused requests while requests()
    // is not filtered here.
    std::lock_guard lock(*mutex_);
    shortened_->push_back(*address);
  }
  switch (kind_) {
    case StandInKind::yourls:
      return reply(200, "OK",
                   {{"status", "success"}, {"url", {{"url", *address}}}, {"shorturl", short_link()}});
    case StandInKind::kutt:
      return reply(201, "Created",
                   {{"id", "1"}, {"address", "abc"}, {"link", short_link()}, {"target", *address}});
    case StandInKind::shlink:
      // Shlink's success reply is the return after the switch, which also gives the function a
      // value on every path.
      break;
  }
  return reply(200, "OK", {{"shortCode", "abc"}, {"shortUrl", short_link()}, {"longUrl", *address}});
}

}  // namespace quorvel::cli::testing
