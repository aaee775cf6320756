// The per-user host manifests: where they go, what they say, and that a
// failure to write or remove one is told, never passed over.
#include "core/browser_host_manifests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/temp_folder.h"

namespace quorvel::core {
namespace {

using quorvel::testing::TempFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// With exceptions turned off, text that does not parse, or a file that could not be opened, gives
// a discarded value here instead of a throw.
nlohmann::json read_json(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

class HostManifests : public ::testing::Test {
 protected:
  // The manifests' places come from these variables, so both are pointed into the temporary folder
  // before a test body runs. They belong to the whole process, and each test of this fixture sets
  // them afresh, so one test may unset HOME without harming the next.
  HostManifests() {
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
  }

  // Must stay declared before profile, whose initial value is built from this folder's path.
  TempFolder home;
  std::filesystem::path profile = home.path() / "profile";
  std::filesystem::path host = "/opt/quorvel/lib/quorvel/quorvel-native-host";
};

TEST_F(HostManifests, EachBrowserFindsTheHostAndAllowsOnlyQuorvel) {
  const auto manifests = user_host_manifests(host, {profile});
  std::vector<std::filesystem::path> files;
  for (const auto& manifest : manifests) files.push_back(manifest.file);
  const std::string name = "io.github.quorvel.quorvel.json";
  // The order counts, as the checks below pick files by position: Chromium under XDG_CONFIG_HOME,
  // Firefox under HOME, then the profile passed in.
  EXPECT_THAT(files, ElementsAre(home.path() / "config/chromium/NativeMessagingHosts" / name,
                                 home.path() / ".mozilla/native-messaging-hosts" / name,
                                 profile / "NativeMessagingHosts" / name));

  for (const auto& change : write_host_manifests(manifests)) EXPECT_EQ(change.error, "") << change.file;
  const auto chromium = read_json(files[0]);
  EXPECT_EQ(chromium["name"], "io.github.quorvel.quorvel");
  EXPECT_EQ(chromium["path"], host.string());
  EXPECT_EQ(chromium["type"], "stdio");
  // The braces make an array of one string, so a second allowed origin would fail the comparison
  // as surely as a wrong one.
  EXPECT_EQ(chromium["allowed_origins"],
            nlohmann::json({"chrome-extension://kmgchkknbodflfjajigcliihbinmnajo/"}));
  EXPECT_EQ(read_json(files[1])["allowed_extensions"], nlohmann::json({"quorvel@quorvel.github.io"}));
  EXPECT_EQ(read_json(files[2]), chromium);

  // Removing twice is no failure: what is gone stays gone.
  for (int round = 0; round < 2; ++round)
    for (const auto& change : remove_host_manifests(manifests)) EXPECT_EQ(change.error, "") << change.file;
  for (const auto& file : files) EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

TEST_F(HostManifests, AFolderThatCannotBeMadeIsTold) {
  // A plain file stands where the profile folder belongs, so no NativeMessagingHosts folder can be
  // made beneath it.
  quorvel::testing::write_file(profile, "a file where the profile should be");
  const auto changes = write_host_manifests(user_host_manifests(host, {profile}));
  // There is a result for each manifest, and the one that fails does not keep the first from being
  // written.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].error, "");
  EXPECT_THAT(changes[2].error, HasSubstr("cannot make"));
}

TEST_F(HostManifests, NoHomeLeavesFirefoxOut) {
  ::unsetenv("HOME");
  // XDG_CONFIG_HOME is still set, so Chromium's manifest remains, and no profile is passed in to
  // add another.
  EXPECT_EQ(user_host_manifests(host, {}).size(), 1u);
}

}  // namespace
}  // namespace quorvel::core
