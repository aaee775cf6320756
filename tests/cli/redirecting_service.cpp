/*
 * Answers each request from its target alone, keeping no state between requests. The shortening
 * paths hand out a link back to this same server under /go, and following that link decides how
 * the chain ends: a redirect, a page or an empty reply. Targets that match nothing, /down among
 * them, fall through to the 500.
 */
#include "cli/redirecting_service.h"

#include <nlohmann/json.hpp>

#include "support/percent_decoding.h"

namespace quorvel::cli::testing {
namespace {

using quorvel::testing::http_reply;
using quorvel::testing::percent_decoded;
using quorvel::testing::RecordedRequest;
using quorvel::testing::ScriptedReply;

std::string host_of(const RecordedRequest& request) {
  // The request must carry a header spelled exactly "Host: "; the 6 skips that text, so the value
  // runs up to the line's end.
  const std::size_t at = request.headers.find("Host: ");
  return request.headers.substr(at + 6, request.headers.find("\r\n", at) - at - 6);
}

ScriptedReply redirect(std::string_view location) {
  return {http_reply(302, "Found", "", "Location: " + std::string(location) + "\r\n")};
}

ScriptedReply short_link(const RecordedRequest& request, std::string_view to) {
  // The address goes in still percent-encoded, so follow decodes it exactly once.
  const std::string link = "http://" + host_of(request) + "/go?to=" + std::string(to);
  return {http_reply(200, "OK", nlohmann::json{{"shorturl", link}}.dump())};
}

ScriptedReply follow(std::string_view encoded) {
  const std::string address = percent_decoded(encoded);
  // These words match anywhere in the decoded address, the first one winning, so an ordinary
  // address holding "page" is not redirected to.
  if (address.find("elsewhere") != std::string::npos) return redirect("https://ads.example/");
  if (address.find("page") != std::string::npos) return {http_reply(200, "OK", "<html>ad</html>")};
  if (address.find("closed") != std::string::npos) return {""};
  return redirect(address);
}

ScriptedReply answer(const RecordedRequest& request) {
  const std::string& target = request.target;
  const std::string query = target.substr(target.find('=') + 1);
  // Tested first because such a target also begins with a shortening path, which would otherwise
  // answer with a link.
  if (target.find("&shorturl=taken") != std::string::npos)
    return {http_reply(200, "OK", R"({"errorcode":2,"errormessage":"Short URL taken"})")};
  if (target.starts_with("/s?u=")) return short_link(request, query);
  if (target.starts_with("/ads?u=")) return short_link(request, "elsewhere");
  if (target.starts_with("/page?u=")) return short_link(request, "page");
  if (target.starts_with("/closing?u=")) return short_link(request, "closed");
  if (target.starts_with("/go?to=")) return follow(query);
  if (target.starts_with("/hop/")) {
    // The count follows the five characters of "/hop/": /hop/2 redirects to /hop/1, then /hop/0,
    // which answers "end" after two redirects.
    const int left = std::stoi(target.substr(5));
    return left == 0 ? ScriptedReply{http_reply(200, "OK", "end")}
                     : redirect("/hop/" + std::to_string(left - 1));
  }
  if (target == "/loop") return redirect("/loop");
  if (target == "/script") return redirect("javascript:alert(1)");
  return {http_reply(500, "Internal Server Error", "down")};
}

}  // namespace

RedirectingService::RedirectingService() : server_(answer) {}

}  // namespace quorvel::cli::testing
