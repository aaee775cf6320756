#include "catalogue/own_service_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "catalogue/file_descriptor.h"
#include "catalogue/folder_file.h"
#include "text/case.h"

namespace quorvel::catalogue {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view document_suffix = ".json";

FolderChange failed(std::string error) { return {false, std::move(error)}; }

std::string system_error_text(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// One plain name inside the folder: no separator, no parent, no hidden file.
bool is_plain_file_name(std::string_view name) {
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

// The folder opened without following a link in its last part, created 0700 when missing.
int open_folder(const fs::path& folder, bool create, std::string& error) {
  if (create) {
    std::error_code ignored;
    fs::create_directories(folder.parent_path(), ignored);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      error = system_error_text("cannot create " + folder.string());
      return -1;
    }
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) error = system_error_text("cannot open " + folder.string());
  return fd;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string temporary_name(std::string_view final_name) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  return "." + std::string(final_name) + "." + std::to_string(random() % 1000000000u) + ".tmp";
}

// The bytes under a fresh hidden name in the folder, flushed to disk; "" on failure.
std::string write_temporary(int folder_fd, std::string_view final_name, std::string_view bytes,
                            std::string& error) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name = temporary_name(final_name);
    FileDescriptor fd(
        ::openat(folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0 && errno == EEXIST) continue;
    if (fd.get() < 0) {
      error = system_error_text("cannot create a temporary file");
      return {};
    }
    if (write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0) return name;
    error = system_error_text("cannot write the document");
    ::unlinkat(folder_fd, name.c_str(), 0);
    return {};
  }
  error = "cannot create a temporary file";
  return {};
}

std::optional<std::string> name_clash(const std::vector<OwnServiceEntry>& entries, const OwnService& service,
                                      std::string_view file_name, std::string_view replacing_file) {
  for (const OwnServiceEntry& entry : entries) {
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
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (is_document_name(name)) names.push_back(std::move(name));
  }
  std::ranges::sort(names);
  std::vector<OwnServiceEntry> entries;
  entries.reserve(names.size());
  for (std::string& name : names) entries.push_back(read_entry(folder, std::move(name)));
  return entries;
}

const OwnServiceEntry* find_own_service(const std::vector<OwnServiceEntry>& entries, std::string_view name) {
  const auto found = std::ranges::find_if(entries, [name](const OwnServiceEntry& entry) {
    return entry.service && text::equal_ignoring_ascii_case(entry.service->name, name);
  });
  return found == entries.end() ? nullptr : &*found;
}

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
  if (!replacing_file.empty() && !is_document_name(replacing_file))
    return failed("not a document of the folder: " + std::string(replacing_file));
  const std::string file_name = own_service_file_name(service.name);
  if (const auto clash = name_clash(read_own_services(folder), service, file_name, replacing_file))
    return failed(*clash);

  const std::string document = own_service_document(service);
  const auto read_back = read_own_document(document);
  if (const auto* unreadable = std::get_if<OwnServiceProblem>(&read_back)) return failed(unreadable->message);

  std::string error;
  FileDescriptor folder_fd(open_folder(folder, true, error));
  if (folder_fd.get() < 0) return failed(error);
  const std::string temporary = write_temporary(folder_fd.get(), file_name, document, error);
  if (temporary.empty()) return failed(error);
  if (::renameat(folder_fd.get(), temporary.c_str(), folder_fd.get(), file_name.c_str()) != 0) {
    error = system_error_text("cannot put the document in place");
    ::unlinkat(folder_fd.get(), temporary.c_str(), 0);
    return failed(error);
  }
  if (!replacing_file.empty() && replacing_file != file_name)
    ::unlinkat(folder_fd.get(), std::string(replacing_file).c_str(), 0);
  ::fsync(folder_fd.get());
  return {true, {}};
}

FolderChange remove_own_service_file(const fs::path& folder, std::string_view file_name) {
  if (!is_document_name(file_name)) return failed("not a document of the folder: " + std::string(file_name));
  std::string error;
  FileDescriptor folder_fd(open_folder(folder, false, error));
  if (folder_fd.get() < 0) return failed(error);
  if (::unlinkat(folder_fd.get(), std::string(file_name).c_str(), 0) != 0)
    return failed(system_error_text("cannot remove " + std::string(file_name)));
  ::fsync(folder_fd.get());
  return {true, {}};
}

}  // namespace quorvel::catalogue
