/*
 * Builds a loopback server that logs each request before answering it. The constructor taking
 * documents turns them into a handler that serves files and hands it to the other constructor, so
 * both log in the same way.
 */
#include "catalogue_server.h"

namespace quorvel::catalogue::testing {

namespace {

quorvel::testing::LoopbackServer::Handler logging(CallLog& log,
                                                  quorvel::testing::LoopbackServer::Handler handler) {
  // The log is held by reference and must outlive the server, while the handler is moved into the
  // closure.
  return [&log, handler = std::move(handler)](const quorvel::testing::RecordedRequest& request) {
    log.add("fetch " + request.target);
    return handler(request);
  };
}

}  // namespace

CatalogueServer::CatalogueServer(CallLog& log, std::string index,
                                 const std::vector<std::pair<std::string, std::string>>& documents)
    : CatalogueServer(log, quorvel::testing::serve_files(
                               quorvel::testing::catalogue_files(std::move(index), documents))) {}

CatalogueServer::CatalogueServer(CallLog& log, quorvel::testing::LoopbackServer::Handler handler)
    : server_(logging(log, std::move(handler))) {}

std::string fetch_entry(std::string_view path_under_catalogue) {
  return "fetch " + std::string(catalogue_path) + std::string(path_under_catalogue);
}

}  // namespace quorvel::catalogue::testing
