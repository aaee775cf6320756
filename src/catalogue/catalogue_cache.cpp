#include "catalogue/catalogue_cache.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "catalogue/folder_file.h"
#include "catalogue/open_folder.h"

namespace quorvel::catalogue {
namespace {

namespace fs = std::filesystem;

// Changes whenever the layout below changes; an older cache is then ignored.
constexpr std::string_view manifest_header = "quorvel-catalogue-cache 1";
constexpr std::string_view manifest_name = "manifest";
// The cache holds what a load kept in memory, so it may be larger than a
// local catalogue file may.
constexpr std::size_t max_cached_file_size = std::size_t{1} << 30;

// FNV-1a: names a location's folder and checks that a file still holds what
// was written. Not a defence against tampering: the cache is the user's own.
std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3ull;
  return hash;
}

std::string hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    out += digits[byte >> 4];
    out += digits[byte & 15];
  }
  return out;
}

std::string hash_hex(std::string_view bytes) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(fnv1a(bytes)));
  return buffer;
}

std::optional<std::string> unhex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int value = 0;
    for (char c : text.substr(i, 2)) {
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    out += static_cast<char>(value);
  }
  return out;
}

std::string unique_suffix() {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return process_id_text() + "-" + std::to_string(now) + "-" + std::to_string(counter++);
}

// One text inside the data file.
struct ManifestEntry {
  std::string name;  // document file name; unused for the index
  std::size_t offset = 0;
  std::size_t size = 0;
  std::string hash;
};

// The index and the documents lie one after another in one data file, so a
// write costs the same few flushes however many documents there are.
struct Manifest {
  std::string location;
  std::string data_file;
  ManifestEntry index;
  std::vector<ManifestEntry> documents;
};

std::string manifest_text(const Manifest& manifest) {
  std::ostringstream out;
  out << manifest_header << '\n'
      << "location " << hex(manifest.location) << '\n'
      << "data " << manifest.data_file << '\n'
      << "index " << manifest.index.offset << ' ' << manifest.index.size << ' ' << manifest.index.hash
      << '\n';
  for (const ManifestEntry& d : manifest.documents)
    out << "document " << hex(d.name) << ' ' << d.offset << ' ' << d.size << ' ' << d.hash << '\n';
  out << "end\n";
  return out.str();
}

bool is_plain_name(std::string_view name) {
  return !name.empty() &&
         name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") == std::string_view::npos;
}

bool read_entry(std::istringstream& line, ManifestEntry& entry) {
  return static_cast<bool>(line >> entry.offset >> entry.size >> entry.hash);
}

std::optional<Manifest> parse_manifest(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string line;
  if (!std::getline(in, line) || line != manifest_header) return std::nullopt;
  Manifest manifest;
  bool have_index = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "end")
      return have_index && is_plain_name(manifest.data_file) ? std::optional(manifest) : std::nullopt;
    std::string hex_text;
    if (word == "location" && words >> hex_text) {
      auto location = unhex(hex_text);
      if (!location) return std::nullopt;
      manifest.location = *location;
    } else if (word == "data" && words >> manifest.data_file) {
    } else if (word == "index" && read_entry(words, manifest.index)) {
      have_index = true;
    } else if (ManifestEntry entry; word == "document" && words >> hex_text && read_entry(words, entry)) {
      auto name = unhex(hex_text);
      if (!name) return std::nullopt;
      entry.name = *name;
      manifest.documents.push_back(std::move(entry));
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;  // no end line: cut short
}

// The text as the manifest describes it, or nothing.
std::optional<text::Text> read_checked(std::string_view data, const ManifestEntry& entry) {
  if (entry.offset > data.size() || entry.size > data.size() - entry.offset) return std::nullopt;
  const std::string_view bytes = data.substr(entry.offset, entry.size);
  if (hash_hex(bytes) != entry.hash) return std::nullopt;
  return text::Text(bytes);
}

// Leaves only the manifest's data file (and the lock).
void remove_stale(const fs::path& folder, std::string_view current_data) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if ((name.starts_with("data-") && name != current_data) || name.starts_with("manifest.new-"))
      fs::remove_all(entry.path(), error);
  }
}

ManifestEntry append(std::string& data, std::string name, std::string_view text) {
  ManifestEntry entry{std::move(name), data.size(), text.size(), hash_hex(text)};
  data += text;
  return entry;
}

std::string pack(const StoredCatalogue& catalogue, Manifest& manifest) {
  std::string data;
  manifest.index = append(data, "", catalogue.index);
  for (const auto& [name, document] : catalogue.documents)
    manifest.documents.push_back(append(data, name, document));
  return data;
}

}  // namespace

fs::path catalogue_cache_folder(const fs::path& cache_root, std::string_view location) {
  return cache_root / hash_hex(location);
}

bool write_catalogue_cache(const fs::path& cache_root, std::string_view location,
                           const StoredCatalogue& catalogue) {
  // Most starts receive what the last one kept: reading it back costs far less
  // than the flushes a new copy waits for.
  const CacheRead held = read_catalogue_cache(cache_root, location);
  if (held.state == CacheState::whole && held.catalogue == catalogue) return true;
  const fs::path folder = catalogue_cache_folder(cache_root, location);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return false;
  OpenFolder open(folder, FolderLink::followed, false);
  // Another instance writing the same location's cache: this one keeps out.
  if (!open.is_open() || !open.lock("lock")) return false;

  const std::string suffix = unique_suffix();
  Manifest manifest{std::string(location), "data-" + suffix, {}, {}};
  const std::string data = pack(catalogue, manifest);
  const std::string new_manifest = "manifest.new-" + suffix;
  // Each file is on the disk before anything refers to it. The manifest is
  // the switch: until it is renamed over the old one, the old cache stays
  // whole; after, the new one is.
  std::string ignored;
  const bool written = open.write_new(manifest.data_file, data, NewFileAccess::shared, ignored) ==
                           OpenFolder::Written::written &&
                       open.write_new(new_manifest, manifest_text(manifest), NewFileAccess::shared,
                                      ignored) == OpenFolder::Written::written &&
                       open.rename(new_manifest, manifest_name, ignored) && open.sync();
  if (!written) {
    open.remove(manifest.data_file, ignored);
    open.remove(new_manifest, ignored);
    return false;
  }
  remove_stale(folder, manifest.data_file);
  return true;
}

CacheRead read_catalogue_cache(const fs::path& cache_root, std::string_view location) {
  const fs::path folder = catalogue_cache_folder(cache_root, location);
  FolderFile manifest_file = read_folder_file(folder, manifest_name);
  if (!manifest_file.read) {
    std::error_code error;
    return {fs::exists(folder / manifest_name, error) ? CacheState::damaged : CacheState::missing, {}};
  }
  const std::optional<Manifest> manifest = parse_manifest(manifest_file.bytes);
  if (!manifest || manifest->location != location) return {CacheState::damaged, {}};
  const FolderFile data = read_folder_file(folder, manifest->data_file, max_cached_file_size);
  if (!data.read) return {CacheState::damaged, {}};

  CacheRead read{CacheState::whole, {}};
  std::optional<text::Text> index = read_checked(data.bytes, manifest->index);
  if (!index) return {CacheState::damaged, {}};
  read.catalogue.index = std::move(*index);
  for (const ManifestEntry& entry : manifest->documents) {
    std::optional<text::Text> document = read_checked(data.bytes, entry);
    if (!document) return {CacheState::damaged, {}};
    read.catalogue.documents.insert_or_assign(entry.name, std::move(*document));
  }
  return read;
}

}  // namespace quorvel::catalogue
