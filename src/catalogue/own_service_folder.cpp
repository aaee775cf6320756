/*
 * Reads, saves and removes the service documents of one folder. Reading sorts the matching file
 * names and turns each into an entry that holds a service or the reason there is none, so a
 * damaged file stays visible. Saving first checks the service, clashes with the entries on disk
 * and whether the finished document reads back; then it writes a hidden temporary file and renames
 * it into place. Saving and removing go through an OpenFolder and report failure as text.
 */
#include "catalogue/own_service_folder.h"

#include <algorithm>
#include <random>

#include "catalogue/folder_file.h"
#include "catalogue/open_folder.h"
#include "text/case.h"

namespace quorvel::catalogue {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view document_suffix = ".json";

FolderChange failed(std::string error) { return {false, std::move(error)}; }

// One plain name inside the folder: no separator, no parent, no hidden file.
bool is_plain_file_name(std::string_view name) {
  // Refusing a leading dot rules out "." and "..", and also keeps the temporary files of an
  // unfinished save out of the listing.
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos;
}

bool is_document_name(std::string_view name) {
  return is_plain_file_name(name) && name.size() > document_suffix.size() && name.ends_with(document_suffix);
}

OwnServiceEntry read_entry(const fs::path& folder, std::string file_name) {
  OwnServiceEntry entry{std::move(file_name), std::nullopt, {}};
  const FolderFile file = read_folder_file(folder, entry.file_name, max_own_service_size);
  if (!file.read) {
    entry.problem = "cannot be read: " + file.error;
    return entry;
  }
  auto parsed = read_own_document(file.bytes);
  if (auto* service = std::get_if<OwnService>(&parsed)) {
    entry.service = std::move(*service);
  } else {
    entry.problem = std::get<OwnServiceProblem>(parsed).message;
  }
  return entry;
}

// For "A.json" this gives a name like ".A.json.4711.tmp". Each thread has its own generator, so no
// lock is needed.
std::string temporary_name(std::string_view final_name) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  return "." + std::string(final_name) + "." + std::to_string(random() % 1000000000u) + ".tmp";
}

// The bytes under a fresh hidden name in the folder, flushed to disk; "" on failure.
std::string write_temporary(OpenFolder& folder, std::string_view final_name, std::string_view bytes,
                            std::string& error) {
  // A name already taken gets another try with a fresh number; other failures end the loop at
  // once. The caller knows failure by the empty name, and error then holds the reason.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name = temporary_name(final_name);
    std::string why;
    switch (folder.write_new(name, bytes, NewFileAccess::owner_only, why)) {
      case OpenFolder::Written::written:
        return name;
      case OpenFolder::Written::exists:
        continue;
      case OpenFolder::Written::not_created:
        error = "cannot create a temporary file: " + why;
        return {};
      case OpenFolder::Written::not_written:
        error = "cannot write the document: " + why;
        return {};
    }
  }
  error = "cannot create a temporary file";
  return {};
}

// Looks for two kinds of clash: a readable service whose name differs at most in ASCII letter
// case, and a file of exactly the wanted name. The second also catches a damaged document, which
// has no service name to compare.
std::optional<std::string> name_clash(const std::vector<OwnServiceEntry>& entries, const OwnService& service,
                                      std::string_view file_name, std::string_view replacing_file) {
  for (const OwnServiceEntry& entry : entries) {
    // The document being replaced may keep its name. An empty replacing_file matches no entry,
    // since listed file names are not empty.
    if (entry.file_name == replacing_file) continue;
    if (entry.service && text::equal_ignoring_ascii_case(entry.service->name, service.name))
      return "an own service named '" + entry.service->name + "' already exists (" + entry.file_name + ")";
    if (entry.file_name == file_name) return "the folder already holds a file " + entry.file_name;
  }
  return std::nullopt;
}

}  // namespace

std::variant<OwnService, OwnServiceProblem> read_own_document(std::string_view document) {
  if (document.size() > max_own_service_size)
    return OwnServiceProblem{OwnServiceField::document,
                             "the document is " + std::to_string(document.size()) + " bytes, more than the " +
                                 std::to_string(max_own_service_size) + " an own service may have"};
  return parse_own_service(document);
}

fs::path own_services_folder(const fs::path& config_folder) {
  return config_folder.empty() ? fs::path() : config_folder / "quorvel" / "services";
}

std::vector<OwnServiceEntry> read_own_services(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A missing folder sets error and the loop does not run; an error on the way ends it and keeps
  // the names found so far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (is_document_name(name)) names.push_back(std::move(name));
  }
  // Directory order is not fixed; sorting also makes the find functions settle on the same entry
  // when two files hold the same service name.
  std::ranges::sort(names);
  std::vector<OwnServiceEntry> entries;
  entries.reserve(names.size());
  for (std::string& name : names) entries.push_back(read_entry(folder, std::move(name)));
  return entries;
}

// The result points into entries, so it is valid as long as that vector is not changed.
const OwnServiceEntry* find_own_service(const std::vector<OwnServiceEntry>& entries, std::string_view name) {
  const auto found = std::ranges::find_if(entries, [name](const OwnServiceEntry& entry) {
    return entry.service && text::equal_ignoring_ascii_case(entry.service->name, name);
  });
  return found == entries.end() ? nullptr : &*found;
}

// A readable service wins over a damaged file. If no service is called "Foo", a damaged "foo.json"
// is returned, so it can still be reached by name.
const OwnServiceEntry* find_own_document(const std::vector<OwnServiceEntry>& entries, std::string_view name) {
  if (const OwnServiceEntry* named = find_own_service(entries, name)) return named;
  const std::string file_name = own_service_file_name(name);
  const auto damaged = std::ranges::find_if(entries, [&](const OwnServiceEntry& entry) {
    return !entry.service && text::equal_ignoring_ascii_case(entry.file_name, file_name);
  });
  return damaged == entries.end() ? nullptr : &*damaged;
}

std::string own_service_file_name(std::string_view name) {
  return std::string(name) + std::string(document_suffix);
}

FolderChange save_own_service(const fs::path& folder, const OwnService& service,
                              std::string_view replacing_file) {
  if (folder.empty())
    return failed("there is no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)");
  if (const auto found = own_service_problem(service)) return failed(found->message);
  // This file is removed further down, so its name is checked before anything is written.
  if (!replacing_file.empty() && !is_document_name(replacing_file))
    return failed("not a document of the folder: " + std::string(replacing_file));
  const std::string file_name = own_service_file_name(service.name);
  if (const auto clash = name_clash(read_own_services(folder), service, file_name, replacing_file))
    return failed(*clash);

  // Escapes and indentation make the document longer than its texts (a quote takes two bytes), so
  // the size limit has to be judged on the finished document.
  const std::string document = own_service_document(service);
  const auto read_back = read_own_document(document);
  if (const auto* unreadable = std::get_if<OwnServiceProblem>(&read_back)) return failed(unreadable->message);

  // Held open without following a link in its last part, created 0700 when missing.
  OpenFolder open(folder, FolderLink::refused, true);
  if (!open.is_open()) return failed(open.error());
  std::string error;
  const std::string temporary = write_temporary(open, file_name, document, error);
  if (temporary.empty()) return failed(error);
  // The rename replaces a file of that name in one step, so a reader finds the old document or the
  // new one, not half of one.
  if (!open.rename(temporary, file_name, error)) {
    error = "cannot put the document in place: " + error;
    std::string ignored;
    open.remove(temporary, ignored);
    return failed(error);
  }
  std::string ignored;
  // Done after the rename, so that the service has a document on disk throughout. If both names
  // are equal, removing would delete the document just saved.
  if (!replacing_file.empty() && replacing_file != file_name) open.remove(replacing_file, ignored);
  open.sync();
  return {true, {}};
}

FolderChange remove_own_service_file(const fs::path& folder, std::string_view file_name) {
  if (!is_document_name(file_name)) return failed("not a document of the folder: " + std::string(file_name));
  OpenFolder open(folder, FolderLink::refused, false);
  if (!open.is_open()) return failed(open.error());
  if (std::string error; !open.remove(file_name, error))
    return failed("cannot remove " + std::string(file_name) + ": " + error);
  open.sync();
  return {true, {}};
}

}  // namespace quorvel::catalogue
