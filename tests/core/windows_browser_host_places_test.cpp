/*
 * Checks which manifest files and registry keys the browser hosts get on Windows, and that writing
 * and removing them takes effect. The first test compares the list of places with fixed
 * expectations and touches no key. The second writes a manifest into a temporary folder, reads
 * each key back straight from the registry through default_value, then removes it all, so the
 * write has to come before both removal rounds.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/browser_host_manifests.h"
#include "core/browser_host_places.h"
#include "core/data_paths.h"
#include "support/temp_folder.h"

namespace quorvel::core {
namespace {

namespace fs = std::filesystem;
using quorvel::testing::TempFolder;

// The default value of a key under HKEY_CURRENT_USER; nothing when the key is not there.
std::optional<std::wstring> default_value(const std::string& key) {
  // Widened one char at a time, which is right only for ASCII key names such as the ones used
  // here.
  const std::wstring name(key.begin(), key.end());
  wchar_t value[1024];
  DWORD size = sizeof value;
  // The null value name asks for the key's default value. size counts bytes, not characters, and
  // RegGetValueW makes sure the string ends in a null. Text too long for the buffer also comes
  // back as nothing.
  if (RegGetValueW(HKEY_CURRENT_USER, name.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(value);
}

TEST(BrowserHostPlacesOnWindows, ChromeAndEdgeShareAManifestFirefoxHasItsOwn) {
  const auto places = user_manifest_places();
  ASSERT_EQ(places.size(), 2u);
  const fs::path folder = history_file().parent_path() / "NativeMessagingHosts";
  EXPECT_EQ(places[0].file, folder / "chromium" / "io.github.quorvel.quorvel.json");
  EXPECT_FALSE(places[0].firefox);
  EXPECT_EQ(places[0].registry_keys,
            (std::vector<std::string>{
                "Software\\Google\\Chrome\\NativeMessagingHosts\\io.github.quorvel.quorvel",
                "Software\\Microsoft\\Edge\\NativeMessagingHosts\\io.github.quorvel.quorvel"}));
  EXPECT_EQ(places[1].file, folder / "firefox" / "io.github.quorvel.quorvel.json");
  EXPECT_TRUE(places[1].firefox);
  EXPECT_EQ(places[1].registry_keys,
            std::vector<std::string>{"Software\\Mozilla\\NativeMessagingHosts\\io.github.quorvel.quorvel"});
}

// Keys of the test's own, never a browser's: a key names the file written
// and goes with it.
TEST(BrowserHostPlacesOnWindows, EachKeyNamesItsManifestUntilRemoved) {
  TempFolder home;
  // The process id keeps two test processes running at once out of each other's keys.
  const std::string root = "Software\\QuorvelTest-" + std::to_string(GetCurrentProcessId());
  const HostManifestFile manifest{home.path() / "NativeMessagingHosts" / "one.json",
                                  "{}\n",
                                  {root + "\\Chrome\\one", root + "\\Edge\\one"}};
  for (const auto& change : write_host_manifests({manifest})) EXPECT_EQ(change.error, "");
  for (const std::string& key : manifest.registry_keys)
    EXPECT_EQ(default_value(key), manifest.file.wstring());
  // The second round finds the file and keys already gone, which must not count as an error.
  for (int round = 0; round < 2; ++round)
    for (const auto& change : remove_host_manifests({manifest})) EXPECT_EQ(change.error, "") << round;
  for (const std::string& key : manifest.registry_keys) EXPECT_EQ(default_value(key), std::nullopt);
  EXPECT_FALSE(fs::exists(manifest.file));
  // Clears what is left under the test's root. The checks above do not end the test, so this runs
  // even after one of them fails.
  RegDeleteTreeW(HKEY_CURRENT_USER, std::wstring(root.begin(), root.end()).c_str());
}

}  // namespace
}  // namespace quorvel::core
