// Where the index and the interface documents of one catalogue are read from:
// a web location, a local folder, or texts already in memory (the cache).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "catalogue/load_report.h"
#include "text/text.h"

namespace quorvel::catalogue {

struct Fetched {
  text::Text text;          // "" when nothing was read, as a failed request gives it
  bool arrived = false;     // a 2xx reply, or a local file read whole
  LocationFailure failure;  // why it did not arrive
};

class DocumentSource {
 public:
  virtual ~DocumentSource() = default;
  virtual Fetched index() = 0;
  // A document named by the index, as the index writes the name.
  virtual Fetched document(std::string_view file_name) = 0;
};

// GET requests beneath a base address ending in "/", through the proxy when
// one is given.
class RemoteCatalogue final : public DocumentSource {
 public:
  RemoteCatalogue(std::string_view base_address, std::string_view proxy)
      : base_address_(base_address), proxy_(proxy) {}
  Fetched index() override;
  Fetched document(std::string_view file_name) override;

 private:
  text::Text base_address_;
  text::Text proxy_;
};

// A folder laid out as the web location: PlugList.json and plug/NAME. A name
// never reads anything outside the folder.
class FolderCatalogue final : public DocumentSource {
 public:
  explicit FolderCatalogue(std::filesystem::path folder) : folder_(std::move(folder)) {}
  Fetched index() override;
  Fetched document(std::string_view file_name) override;

 private:
  std::filesystem::path folder_;
};

// An index and its documents by file name, as a load received them.
struct StoredCatalogue {
  text::Text index;
  std::map<std::string, text::Text, std::less<>> documents;

  friend bool operator==(const StoredCatalogue&, const StoredCatalogue&) = default;
};

class StoredCatalogueSource final : public DocumentSource {
 public:
  explicit StoredCatalogueSource(const StoredCatalogue& stored) : stored_(stored) {}
  Fetched index() override { return {stored_.index, true, {}}; }
  Fetched document(std::string_view file_name) override;

 private:
  const StoredCatalogue& stored_;
};

// Passes every read on and keeps what arrived, for the cache.
class RecordingSource final : public DocumentSource {
 public:
  // A catalogue larger than this in all is not kept.
  static constexpr std::size_t max_recorded_bytes = std::size_t{64} << 20;

  explicit RecordingSource(DocumentSource& source) : source_(source) {}
  Fetched index() override;
  Fetched document(std::string_view file_name) override;

  const StoredCatalogue& recorded() const { return recorded_; }
  // The index and at least one document arrived, within the size bound.
  bool worth_keeping() const { return index_arrived_ && !too_large_ && !recorded_.documents.empty(); }

 private:
  void keep(std::size_t bytes);

  DocumentSource& source_;
  StoredCatalogue recorded_;
  std::size_t recorded_bytes_ = 0;
  bool index_arrived_ = false;
  bool too_large_ = false;
};

}  // namespace quorvel::catalogue
