// A catalogue served from 127.0.0.1 at the real catalogue's path: its index
// and one interface document per file, as the tests of every layer build it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/loopback_server.h"

namespace quorvel::testing {

inline constexpr std::string_view catalogue_path = "/ZR407/Kelvodrum/raw/master/";

struct CatalogueInterface {
  CatalogueInterface(std::string name, std::string method, std::string data_template, std::string api_path,
                     std::string charset = "")
      : name(std::move(name)),
        method(std::move(method)),
        data_template(std::move(data_template)),
        api_path(std::move(api_path)),
        charset(std::move(charset)) {}

  std::string name;  // UTF-8; served as GBK like the rest of the document
  std::string method;
  std::string data_template;
  std::string api_path;
  std::string charset;  // "" for a document without the member
};

using ServedFiles = std::vector<std::pair<std::string, std::string>>;

// An index naming the given files under plug/, in order.
std::string catalogue_index(const std::vector<std::string>& file_names);

// The interface's document in GBK, as the Nth of a catalogue: its author is
// "author N" and its version the number N.
std::string catalogue_document(const CatalogueInterface& interface, int number);

// The index and the documents (a file name under plug/ and its body) as the
// server's files beneath catalogue_path.
ServedFiles catalogue_files(std::string index, const ServedFiles& documents);

// One document per interface, named by the index in order.
ServedFiles catalogue_files(const std::vector<CatalogueInterface>& interfaces);

// The same index and documents as files of a catalogue folder.
void write_catalogue_folder(const std::filesystem::path& folder, std::string_view index,
                            const ServedFiles& documents);
void write_catalogue_folder(const std::filesystem::path& folder,
                            const std::vector<CatalogueInterface>& interfaces);

class LoopbackCatalogue final {
 public:
  explicit LoopbackCatalogue(const std::vector<CatalogueInterface>& interfaces);

  // What a front end is given in place of the fixed catalogue address; ends in "/".
  std::string base_address() const;

 private:
  LoopbackServer server_;
};

}  // namespace quorvel::testing
