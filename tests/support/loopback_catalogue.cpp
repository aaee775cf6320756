#include "support/loopback_catalogue.h"

#include <nlohmann/json.hpp>

#include "text/code_page.h"

namespace quorvel::testing {

ServedFiles catalogue_files(std::string index, const ServedFiles& documents) {
  const std::string base(catalogue_path);
  ServedFiles files{{base + "PlugList.json", std::move(index)}};
  for (const auto& [name, body] : documents) files.emplace_back(base + "plug/" + name, body);
  return files;
}

ServedFiles catalogue_files(const std::vector<CatalogueInterface>& interfaces) {
  std::string index = "[";
  ServedFiles documents;
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    const CatalogueInterface& interface = interfaces[i];
    const std::string file = "i" + std::to_string(i + 1) + ".json";
    index += "\"Plug/" + file + "\",";
    nlohmann::ordered_json api = {
        {"Type", interface.method}, {"Data", interface.data_template}, {"API Path", interface.api_path}};
    if (!interface.charset.empty()) api["Charset"] = interface.charset;
    const nlohmann::ordered_json document = {{"Name", interface.name},
                                             {"Author", "author " + std::to_string(i + 1)},
                                             {"Version", i + 1},
                                             {"API", api}};
    documents.emplace_back(file, text::utf8_to_gbk(document.dump()).str());
  }
  return catalogue_files(index + "\"\"]", documents);
}

LoopbackCatalogue::LoopbackCatalogue(const std::vector<CatalogueInterface>& interfaces)
    : server_(serve_files(catalogue_files(interfaces))) {}

std::string LoopbackCatalogue::base_address() const {
  return server_.base_url() + std::string(catalogue_path);
}

}  // namespace quorvel::testing
