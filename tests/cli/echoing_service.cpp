/*
 * Answers shortening requests with a link made from the request itself, so a test can compute the
 * expected reply. The constructor hands the server a closure that passes requests to echo, which
 * picks between an error, a retry reply and a link. The busy table is the only state kept between
 * requests.
 */
#include "cli/echoing_service.h"

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

namespace quorvel::cli::testing {
namespace {

using quorvel::testing::RecordedRequest;
using quorvel::testing::ScriptedReply;

ScriptedReply reply(int status, std::string_view reason, std::string_view body) {
  return ScriptedReply{quorvel::testing::http_reply(status, reason, body)};
}

// How often each busy address was asked.
struct BusyCounts {
  std::mutex mutex;
  std::map<std::string, int> asked;

  // An odd count means busy: the first call for a text returns true, the second false, the third
  // true. The lock keeps calls from different threads from losing a count.
  bool busy_now(const std::string& sent) {
    const std::scoped_lock lock(mutex);
    return ++asked[sent] % 2 == 1;
  }
};

ScriptedReply echo(const RecordedRequest& request, BusyCounts& busy) {
  const std::string& carrier = request.method == "POST" ? request.body : request.target;
  const std::string marker = request.method == "POST" ? "url=" : "u=";
  const std::size_t at = carrier.find(marker);
  const std::string sent = at == std::string::npos ? "" : carrier.substr(at + marker.size());
  if (sent.find(percent_encoded("fail")) != std::string::npos)
    return reply(500, "Internal Server Error", "no");
  // The count advances only when the text holds "busy" and the "fail" test above did not match.
  if (sent.find(percent_encoded("busy")) != std::string::npos && busy.busy_now(sent))
    return ScriptedReply{quorvel::testing::http_reply(429, "Too Many Requests", "{}", "Retry-After: 1\r\n")};
  const std::string link = short_link_prefix + (sent.size() > 4096 ? std::string("long") : sent);
  return reply(200, "OK", nlohmann::json{{"shorturl", link}}.dump());
}

}  // namespace

// BusyCounts holds a mutex and cannot be copied; through the shared pointer copies of the closure
// still count in one table.
EchoingService::EchoingService()
    : server_([busy = std::make_shared<BusyCounts>()](const RecordedRequest& request) {
        return echo(request, *busy);
      }) {}

std::string percent_encoded(std::string_view bytes) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : bytes) {
    // Where char is signed, a byte above 0x7F would give a negative index into hex. 'l' is 0x6C
    // and becomes "%6C".
    const auto byte = static_cast<unsigned char>(c);
    encoded += {'%', hex[byte >> 4], hex[byte & 15]};
  }
  return encoded;
}

}  // namespace quorvel::cli::testing
