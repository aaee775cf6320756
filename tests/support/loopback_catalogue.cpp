/*
 * Turns interface descriptions into an index and numbered JSON documents, then places them either
 * under a URL path for the server or in a folder on disk. Both routes take their contents from the
 * same helper, so a served catalogue and a folder made from the same interfaces hold the same
 * bytes. The overloads that take a ready index let a test supply contents of its own.
 */
#include "support/loopback_catalogue.h"

#include <nlohmann/json.hpp>

#include "support/temp_folder.h"
#include "text/code_page.h"

namespace quorvel::testing {

std::string catalogue_index(const std::vector<std::string>& file_names) {
  std::string index = "[";
  // Names go in unescaped, so they must not hold quotes or backslashes.
  for (const std::string& name : file_names) index += "\"Plug/" + name + "\",";
  // The empty last element absorbs the trailing comma: one file a.json gives ["Plug/a.json",""],
  // and no files give [""].
  return index + "\"\"]";
}

std::string catalogue_document(const CatalogueInterface& interface, int number) {
  // ordered_json keeps the members in the order written here, where plain json would sort them by
  // key.
  nlohmann::ordered_json api = {
      {"Type", interface.method}, {"Data", interface.data_template}, {"API Path", interface.api_path}};
  if (!interface.charset.empty()) api["Charset"] = interface.charset;
  const nlohmann::ordered_json document = {{"Name", interface.name},
                                           {"Author", "author " + std::to_string(number)},
                                           {"Version", number},
                                           {"API", api}};
  return text::utf8_to_gbk(document.dump()).str();
}

ServedFiles catalogue_files(std::string index, const ServedFiles& documents) {
  const std::string base(catalogue_path);
  ServedFiles files{{base + "PlugList.json", std::move(index)}};
  for (const auto& [name, body] : documents) files.emplace_back(base + "plug/" + name, body);
  return files;
}

namespace {

// The index and the documents before they are placed anywhere.
std::pair<std::string, ServedFiles> catalogue_contents(const std::vector<CatalogueInterface>& interfaces) {
  std::vector<std::string> names;
  ServedFiles documents;
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    // Numbers start at 1, so the first interface becomes i1.json with "author 1" and version 1.
    names.push_back("i" + std::to_string(i + 1) + ".json");
    documents.emplace_back(names.back(), catalogue_document(interfaces[i], static_cast<int>(i + 1)));
  }
  return {catalogue_index(names), std::move(documents)};
}

}  // namespace

ServedFiles catalogue_files(const std::vector<CatalogueInterface>& interfaces) {
  auto [index, documents] = catalogue_contents(interfaces);
  return catalogue_files(std::move(index), documents);
}

void write_catalogue_folder(const std::filesystem::path& folder, std::string_view index,
                            const ServedFiles& documents) {
  write_file(folder / "PlugList.json", index);
  for (const auto& [name, body] : documents) write_file(folder / "plug" / name, body);
}

void write_catalogue_folder(const std::filesystem::path& folder,
                            const std::vector<CatalogueInterface>& interfaces) {
  const auto [index, documents] = catalogue_contents(interfaces);
  write_catalogue_folder(folder, index, documents);
}

// The server's handler keeps its own copy of the files, so the interfaces need not outlive this
// call.
LoopbackCatalogue::LoopbackCatalogue(const std::vector<CatalogueInterface>& interfaces)
    : server_(serve_files(catalogue_files(interfaces))) {}

std::string LoopbackCatalogue::base_address() const {
  // base_url has no slash at its end and the path begins with one, so they join directly.
  return server_.base_url() + std::string(catalogue_path);
}

}  // namespace quorvel::testing
