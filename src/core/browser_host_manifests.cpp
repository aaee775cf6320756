/*
 * Builds the JSON manifests for Chromium and Firefox and puts them into the user's folders or
 * takes them out. For an install the calls build on each other: native_host_program finds the
 * host, host_path_refusal checks its path, user_host_manifests pairs each file with its text, and
 * write_host_manifests stores the pairs. The building and writing steps do not repeat the path
 * check. Removal needs the same list, but only its file names.
 */
#include "core/browser_host_manifests.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/browser_extension.h"
#include "core/data_paths.h"
#include "text/code_page.h"

namespace quorvel::core {
namespace {

namespace fs = std::filesystem;

const std::string manifest_name = std::string(native_host_name) + ".json";

std::string manifest_text(const fs::path& host, bool firefox) {
  nlohmann::ordered_json manifest = {{"name", native_host_name},
                                     {"description", "Quorvel: short links for the browser extension"},
                                     {"path", host.string()},
                                     {"type", "stdio"}};
  if (firefox)
    manifest["allowed_extensions"] = {firefox_extension_id};
  else
    manifest["allowed_origins"] = {"chrome-extension://" + std::string(chromium_extension_id) + "/"};
  // The replace handler keeps dump from throwing on invalid UTF-8 but puts other characters into
  // the path, so host_path_refusal has to be asked beforehand.
  return manifest.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// A path that cannot be examined counts as no file; the error_code overload keeps it from
// throwing.
bool is_file(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::string write_whole(const fs::path& file, const std::string& text) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) return "cannot make " + file.parent_path().string() + ": " + error.message();
  // The part file lies in the target's own folder, so the rename stays within one file system and
  // replaces an old manifest in one step.
  const fs::path part = file.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing before the test brings out errors such as a full disk. The end of the block then
    // closes the file before it is renamed.
    out.flush();
    if (!out) {
      fs::remove(part, error);
      return "cannot write " + part.string();
    }
  }
  fs::rename(part, file, error);
  if (!error) return {};
  // Saved now, because the remove below overwrites error.
  const std::string why = error.message();
  fs::remove(part, error);
  return "cannot put " + file.string() + " in place: " + why;
}

}  // namespace

fs::path native_host_program() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  // Two levels up from the program: /usr/bin/quorvel-cli gives /usr, and src/cli/quorvel-cli in a
  // build folder gives that folder's src. The installed layout is tried first.
  const fs::path prefix = program.parent_path().parent_path();
  for (const fs::path& host :
       {prefix / "lib" / "quorvel" / "quorvel-native-host", prefix / "host" / "quorvel-native-host"})
    if (is_file(host)) return host;
  return {};
}

std::string host_path_refusal(const fs::path& host) {
  if (text::is_utf8(host.native())) return {};
  return "the path of quorvel-native-host is not UTF-8, and a manifest, which is JSON, cannot name it; "
         "nothing was written: install Quorvel under a folder whose name is UTF-8";
}

std::vector<HostManifestFile> user_host_manifests(const fs::path& host,
                                                  const std::vector<fs::path>& chromium_profiles) {
  std::vector<HostManifestFile> manifests;
  if (const fs::path config = user_config_folder(); !config.empty())
    manifests.push_back(
        {config / "chromium" / "NativeMessagingHosts" / manifest_name, manifest_text(host, false)});
  // A relative HOME is passed over like a missing one, so no manifest lands under the current
  // folder.
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    manifests.push_back(
        {fs::path(home) / ".mozilla" / "native-messaging-hosts" / manifest_name, manifest_text(host, true)});
  for (const fs::path& profile : chromium_profiles)
    manifests.push_back({profile / "NativeMessagingHosts" / manifest_name, manifest_text(host, false)});
  return manifests;
}

// One failure does not stop the rest: the result has one change for each manifest, in the order
// given.
std::vector<ManifestChange> write_host_manifests(const std::vector<HostManifestFile>& manifests) {
  std::vector<ManifestChange> changes;
  for (const HostManifestFile& manifest : manifests)
    changes.push_back({manifest.file, write_whole(manifest.file, manifest.text)});
  return changes;
}

std::vector<ManifestChange> remove_host_manifests(const std::vector<HostManifestFile>& manifests) {
  std::vector<ManifestChange> changes;
  for (const HostManifestFile& manifest : manifests) {
    std::error_code error;
    // A missing file makes remove return false without setting error, so its message stays empty.
    // The folders are left in place.
    fs::remove(manifest.file, error);
    changes.push_back({manifest.file, error
                                          ? "cannot remove " + manifest.file.string() + ": " + error.message()
                                          : std::string()});
  }
  return changes;
}

}  // namespace quorvel::core
