#include "core/browser_host_manifests.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/browser_extension.h"
#include "core/browser_host_places.h"
#include "text/code_page.h"

namespace quorvel::core {
namespace {

namespace fs = std::filesystem;

// JSON is UTF-8 whatever the system's own code page.
std::string utf8_text(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string manifest_text(const fs::path& host, bool firefox) {
  nlohmann::ordered_json manifest = {{"name", native_host_name},
                                     {"description", "Quorvel: short links for the browser extension"},
                                     {"path", utf8_text(host)},
                                     {"type", "stdio"}};
  if (firefox)
    manifest["allowed_extensions"] = {firefox_extension_id};
  else
    manifest["allowed_origins"] = {"chrome-extension://" + std::string(chromium_extension_id) + "/"};
  return manifest.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string write_whole(const fs::path& file, const std::string& text) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) return "cannot make " + file.parent_path().string() + ": " + error.message();
  fs::path part = file;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      fs::remove(part, error);
      return "cannot write " + part.string();
    }
  }
  fs::rename(part, file, error);
  if (!error) return {};
  const std::string why = error.message();
  fs::remove(part, error);
  return "cannot put " + file.string() + " in place: " + why;
}

}  // namespace

std::string host_path_refusal(const fs::path& host) {
  if (text::is_utf8(utf8_text(host))) return {};
  return "the path of quorvel-native-host is not UTF-8, and a manifest, which is JSON, cannot name it; "
         "nothing was written: install Quorvel under a folder whose name is UTF-8";
}

std::vector<HostManifestFile> user_host_manifests(const fs::path& host,
                                                  const std::vector<fs::path>& chromium_profiles) {
  std::vector<HostManifestFile> manifests;
  for (HostManifestPlace& place : user_manifest_places())
    manifests.push_back({place.file, manifest_text(host, place.firefox), std::move(place.registry_keys)});
  const std::string name = std::string(native_host_name) + ".json";
  for (const fs::path& profile : chromium_profiles)
    manifests.push_back({profile / "NativeMessagingHosts" / name, manifest_text(host, false), {}});
  return manifests;
}

std::vector<ManifestChange> write_host_manifests(const std::vector<HostManifestFile>& manifests) {
  std::vector<ManifestChange> changes;
  for (const HostManifestFile& manifest : manifests) {
    std::string error = write_whole(manifest.file, manifest.text);
    if (error.empty()) error = register_manifest(manifest.file, manifest.registry_keys);
    changes.push_back({manifest.file, std::move(error)});
  }
  return changes;
}

std::vector<ManifestChange> remove_host_manifests(const std::vector<HostManifestFile>& manifests) {
  std::vector<ManifestChange> changes;
  for (const HostManifestFile& manifest : manifests) {
    // The keys first: a key left naming no file would make the browser report a broken host.
    std::string why = unregister_manifest(manifest.registry_keys);
    std::error_code error;
    if (why.empty() && !fs::remove(manifest.file, error) && error)
      why = "cannot remove " + manifest.file.string() + ": " + error.message();
    changes.push_back({manifest.file, std::move(why)});
  }
  return changes;
}

}  // namespace quorvel::core
