#include "catalogue_server.h"

namespace quorvel::catalogue::testing {

namespace {

quorvel::testing::LoopbackServer::Handler logging(CallLog& log,
                                                  quorvel::testing::LoopbackServer::Handler handler) {
  return [&log, handler = std::move(handler)](const quorvel::testing::RecordedRequest& request) {
    log.add("fetch " + request.target);
    return handler(request);
  };
}

std::vector<std::pair<std::string, std::string>> catalogue_files(
    std::string index, const std::vector<std::pair<std::string, std::string>>& documents) {
  std::vector<std::pair<std::string, std::string>> files{
      {std::string(catalogue_path) + "PlugList.json", index}};
  for (const auto& [name, body] : documents)
    files.emplace_back(std::string(catalogue_path) + "plug/" + name, body);
  return files;
}

}  // namespace

CatalogueServer::CatalogueServer(CallLog& log, std::string index,
                                 const std::vector<std::pair<std::string, std::string>>& documents)
    : CatalogueServer(log, quorvel::testing::serve_files(catalogue_files(std::move(index), documents))) {}

CatalogueServer::CatalogueServer(CallLog& log, quorvel::testing::LoopbackServer::Handler handler)
    : server_(logging(log, std::move(handler))) {}

std::string fetch_entry(std::string_view path_under_catalogue) {
  return "fetch " + std::string(catalogue_path) + std::string(path_under_catalogue);
}

}  // namespace quorvel::catalogue::testing
