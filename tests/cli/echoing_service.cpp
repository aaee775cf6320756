#include "cli/served_catalogue.h"

#include <nlohmann/json.hpp>

#include "text/code_page.h"

namespace quorvel::cli::testing {
namespace {

using quorvel::testing::RecordedRequest;
using quorvel::testing::ScriptedReply;

std::vector<std::pair<std::string, std::string>> catalogue_files(
    const std::vector<TestInterface>& interfaces) {
  std::vector<std::pair<std::string, std::string>> files;
  std::string index = "[";
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    const TestInterface& interface = interfaces[i];
    const std::string file = "i" + std::to_string(i + 1) + ".json";
    index += "\"Plug/" + file + "\",";
    nlohmann::ordered_json api = {
        {"Type", interface.method}, {"Data", interface.data_template}, {"API Path", interface.api_path}};
    if (!interface.charset.empty()) api["Charset"] = interface.charset;
    const nlohmann::ordered_json document = {{"Name", interface.name},
                                             {"Author", "author " + std::to_string(i + 1)},
                                             {"Version", i + 1},
                                             {"API", api}};
    files.emplace_back("/catalogue/plug/" + file, text::utf8_to_gbk(document.dump()).str());
  }
  files.emplace_back("/catalogue/PlugList.json", index + "]");
  return files;
}

ScriptedReply reply(int status, std::string_view reason, std::string_view body) {
  return ScriptedReply{quorvel::testing::http_reply(status, reason, body)};
}

ScriptedReply echo(const RecordedRequest& request) {
  const std::string& carrier = request.method == "POST" ? request.body : request.target;
  const std::string marker = request.method == "POST" ? "url=" : "u=";
  const std::size_t at = carrier.find(marker);
  const std::string sent = at == std::string::npos ? "" : carrier.substr(at + marker.size());
  if (sent.find(percent_encoded("fail")) != std::string::npos)
    return reply(500, "Internal Server Error", "no");
  const std::string link = short_link_prefix + (sent.size() > 4096 ? std::string("long") : sent);
  return reply(200, "OK", nlohmann::json{{"shorturl", link}}.dump());
}

}  // namespace

ServedCatalogue::ServedCatalogue(const std::vector<TestInterface>& interfaces)
    : server_(quorvel::testing::serve_files(catalogue_files(interfaces))) {}

std::string ServedCatalogue::location() const { return server_.base_url() + "/catalogue/"; }

EchoingService::EchoingService() : server_(echo) {}

std::string percent_encoded(std::string_view bytes) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    encoded += {'%', hex[byte >> 4], hex[byte & 15]};
  }
  return encoded;
}

}  // namespace quorvel::cli::testing
