/*
 * Turns a list of interfaces into path and body pairs and hands them to a loopback server when the
 * catalogue is constructed. Each interface becomes a JSON document in GBK, and an index lists the
 * documents by number, starting at 1. The base address carries the same path prefix as the files.
 */
#include "app/loopback_catalogue.h"

#include <nlohmann/json.hpp>

#include "text/code_page.h"

namespace quorvel::testing {
namespace {

constexpr std::string_view catalogue_path = "/ZR407/Kelvodrum/raw/master/";

std::vector<std::pair<std::string, std::string>> catalogue_files(
    const std::vector<ServiceInterface>& interfaces) {
  const std::string base(catalogue_path);
  std::string index = "[";
  std::vector<std::pair<std::string, std::string>> files;
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    const ServiceInterface& service = interfaces[i];
    const std::string file = "service" + std::to_string(i + 1) + ".json";
    index += "\"Plug/" + file + "\",";
    const nlohmann::ordered_json document = {
        {"Name", service.name},
        {"Author", "tester"},
        {"Version", "1.0"},
        {"API", {{"Type", service.method}, {"Data", service.data_template}, {"API Path", service.api_path}}},
    };
    files.emplace_back(base + "plug/" + file, text::utf8_to_gbk(document.dump(2)).str());
  }
  // The empty last entry follows the comma each file name leaves, so the array stays valid JSON;
  // without interfaces it is [""].
  index += "\"\"]";
  files.emplace_back(base + "PlugList.json", index);
  return files;
}

}  // namespace

LoopbackCatalogue::LoopbackCatalogue(const std::vector<ServiceInterface>& interfaces)
    : server_(serve_files(catalogue_files(interfaces))) {}

std::string LoopbackCatalogue::base_address() const {
  return server_.base_url() + std::string(catalogue_path);
}

}  // namespace quorvel::testing
