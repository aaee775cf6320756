/*
 * Locates the native-messaging host program near the running one, works out where each browser
 * family's manifest belongs, and points the browsers at it through per-user registry keys. The key
 * names built in user_manifest_places are relative to HKEY_CURRENT_USER, and register_manifest and
 * unregister_manifest take them in that form. Those two touch the registry alone: neither writes
 * nor deletes a manifest file. Both return an empty string on success, or a message about the
 * first key that failed.
 */
#include <windows.h>

#include <system_error>

#include "core/browser_extension.h"
#include "core/browser_host_manifests.h"
#include "core/browser_host_places.h"
#include "core/data_paths.h"

namespace quorvel::core {
namespace {

namespace fs = std::filesystem;

// Each prefix ends in a backslash because the host's name is appended to it directly.
constexpr const char* chromium_keys[] = {"Software\\Google\\Chrome\\NativeMessagingHosts\\",
                                         "Software\\Microsoft\\Edge\\NativeMessagingHosts\\"};
constexpr const char* firefox_key = "Software\\Mozilla\\NativeMessagingHosts\\";

bool is_file(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // The first call only measures. With an explicit length no terminator is counted, so the string
  // has exactly the converted size.
  std::wstring out(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
                   L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), static_cast<int>(out.size()));
  return out;
}

std::string system_error_text(LSTATUS code) { return std::system_category().message(static_cast<int>(code)); }

fs::path running_program() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (size == 0) return {};
    // A path that does not fit is cut and the buffer's full size returned, so only a smaller
    // result is whole. Otherwise the buffer doubles: 260, 520, 1040.
    if (size < path.size()) return fs::path(path.substr(0, size));
    path.resize(path.size() * 2);
  }
}

}  // namespace

fs::path native_host_program() {
  const fs::path program = running_program();
  if (program.empty()) return {};
  // For a program at build\app\x.exe the candidates are build\app\quorvel-native-host.exe, then
  // build\host\quorvel-native-host.exe.
  for (const fs::path& host : {program.parent_path() / "quorvel-native-host.exe",
                               program.parent_path().parent_path() / "host" / "quorvel-native-host.exe"})
    if (is_file(host)) return host;
  return {};
}

// One manifest for Chrome and Edge, which read the same form, and one for
// Firefox, each beside the program's other data (%LOCALAPPDATA%\Quorvel, or
// the portable data folder) and named by a key of each browser.
std::vector<HostManifestPlace> user_manifest_places() {
  // Taking the folder from the history file makes the manifests follow portable mode too.
  const fs::path data = history_file().parent_path();
  if (data.empty()) return {};
  const std::string name(native_host_name);
  const fs::path folder = data / "NativeMessagingHosts";
  HostManifestPlace chromium{folder / "chromium" / (name + ".json"), false, {}};
  for (const char* key : chromium_keys) chromium.registry_keys.push_back(key + name);
  HostManifestPlace firefox{folder / "firefox" / (name + ".json"), true, {firefox_key + name}};
  return {std::move(chromium), std::move(firefox)};
}

std::string register_manifest(const fs::path& file, const std::vector<std::string>& keys) {
  const std::wstring value = file.wstring();
  for (const std::string& key : keys) {
    HKEY opened = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, wide(key).c_str(), 0, nullptr,
                                     REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &opened, nullptr);
    if (status == ERROR_SUCCESS) {
      // A null name sets the key's default value. The size is in bytes and includes the
      // terminator: a path of 10 units is passed as 22.
      status = RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
      RegCloseKey(opened);
    }
    // Stops at the first failure; keys set before it stay set.
    if (status != ERROR_SUCCESS)
      return "cannot set HKEY_CURRENT_USER\\" + key + ": " + system_error_text(status);
  }
  return {};
}

std::string unregister_manifest(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    const LSTATUS status = RegDeleteKeyW(HKEY_CURRENT_USER, wide(key).c_str());
    // A key that is already absent counts as removed, so the call can be repeated.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
      return "cannot remove HKEY_CURRENT_USER\\" + key + ": " + system_error_text(status);
  }
  return {};
}

}  // namespace quorvel::core
