// quorvel-cli browser install|uninstall in a home folder of the test's own:
// the manifests each browser reads, naming the host built beside the program,
// and every failure told with its status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/cli_process.h"
#include "support/temp_folder.h"

namespace quorvel::cli::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The last argument turns exceptions off, so a missing or broken file gives a discarded value and
// the checks on it fail instead of the parse throwing.
nlohmann::json read_json(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

// Gives each test a home folder and the three places where a manifest may land: Chromium's under
// the configuration folder, Firefox's under the home folder, and one inside a Chromium profile.
// The members are initialised in order, so home must stay first and config and profile before the
// paths built from them.
class BrowserCli : public ::testing::Test {
 protected:
  // Only the profile is made beforehand, because install refuses one that does not exist. The
  // browsers' own folders are left for install to make.
  BrowserCli() { fs::create_directories(profile); }

  CliResult cli(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
    // Never the real home: the manifests land where HOME and XDG_CONFIG_HOME say.
    environment.push_back("HOME=" + home.path().string());
    environment.push_back("XDG_CONFIG_HOME=" + config.string());
    return run_cli({.arguments = std::move(arguments), .environment = std::move(environment)});
  }

  quorvel::testing::TempFolder home;
  fs::path config = home.path() / "config";
  fs::path profile = home.path() / "chromium-profile";
  const std::string name = "io.github.quorvel.quorvel.json";
  fs::path chromium = config / "chromium/NativeMessagingHosts" / name;
  fs::path firefox = home.path() / ".mozilla/native-messaging-hosts" / name;
  fs::path in_profile = profile / "NativeMessagingHosts" / name;
};

TEST_F(BrowserCli, InstallNamesTheHostBesideTheProgramAndUninstallTakesEveryManifestAway) {
  const CliResult installed = cli({"browser", "install", "--chromium-profile", profile.string()});
  ASSERT_EQ(installed.exit_status, 0) << installed.err;
  // The order is part of the check: Chromium, Firefox, then the profile given on the command line.
  EXPECT_THAT(installed.out_lines(), ElementsAre("wrote " + chromium.string(), "wrote " + firefox.string(),
                                                 "wrote " + in_profile.string()));

  const nlohmann::json manifest = read_json(chromium);
  const std::string host = manifest.value("path", "");
  EXPECT_TRUE(fs::path(host).is_absolute()) << host;
  // This compares the files themselves and not the spelling of their paths, so another path to the
  // same host would pass.
  EXPECT_TRUE(fs::equivalent(host, QUORVEL_HOST_BINARY)) << host;
  // The Chromium manifest lists who may call the host as extension origins, while Firefox's lists
  // extension ids under allowed_extensions.
  EXPECT_EQ(manifest["allowed_origins"],
            nlohmann::json({"chrome-extension://kmgchkknbodflfjajigcliihbinmnajo/"}));
  // The profile gets the same manifest as Chromium's own folder, key for key.
  EXPECT_EQ(read_json(in_profile), manifest);
  EXPECT_EQ(read_json(firefox)["path"], host);
  EXPECT_EQ(read_json(firefox)["allowed_extensions"], nlohmann::json({"quorvel@quorvel.github.io"}));

  const CliResult removed = cli({"browser", "uninstall", "--chromium-profile", profile.string()});
  ASSERT_EQ(removed.exit_status, 0) << removed.err;
  EXPECT_THAT(removed.out_lines(), ElementsAre("removed " + chromium.string(), "removed " + firefox.string(),
                                               "removed " + in_profile.string()));
  for (const fs::path& file : {chromium, firefox, in_profile}) EXPECT_FALSE(fs::exists(file)) << file;

  // Nothing left is no failure, but is not said to be removed either.
  const CliResult again = cli({"browser", "uninstall"});
  // No profile is named this time, so only two places are looked at and told.
  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_THAT(again.out_lines(),
              ElementsAre("was not there: " + chromium.string(), "was not there: " + firefox.string()));
}

TEST_F(BrowserCli, WhatCannotRunOrBeDoneIsToldWithItsStatus) {
  // Status 2 is for a command line that is wrong in itself, and 1 for a well-formed one that
  // cannot be carried out, such as the profile folder that is not there.
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string told;
  } cases[] = {
      {{"browser"}, 2, "browser needs an action: install or uninstall"},
      {{"browser", "frobnicate"}, 2, "unknown browser action 'frobnicate'"},
      {{"browser", "install", "extra"}, 2, "unexpected argument 'extra'"},
      {{"browser", "install", "--chromium-profile", ""}, 2, "--chromium-profile needs a folder"},
      {{"--json", "browser", "install"}, 2, "browser takes no --json"},
      // A mistyped profile is refused before anything is written.
      {{"browser", "install", "--chromium-profile", (profile / "typo").string()},
       1,
       "no such Chromium profile folder: " + (profile / "typo").string()},
  };
  for (const auto& given : cases) {
    const CliResult result = cli(given.arguments);
    EXPECT_EQ(result.exit_status, given.status) << given.told;
    EXPECT_THAT(result.err, HasSubstr(given.told));
    EXPECT_THAT(result.out, IsEmpty()) << given.told;
  }
  // Checked once after all the cases, since a manifest written by any of them would still be here.
  EXPECT_FALSE(fs::exists(chromium));
  EXPECT_FALSE(fs::exists(firefox));
}

TEST_F(BrowserCli, AManifestLeftOutOrNotWrittenMakesTheRunFail) {
  // A file where Chromium's folder should be: Firefox's manifest is still written.
  quorvel::testing::write_file(config / "chromium", "not a folder");
  const CliResult blocked = cli({"browser", "install"});
  EXPECT_EQ(blocked.exit_status, 1);
  // The folder named is NativeMessagingHosts, which cannot be made below a plain file. One
  // browser's failure sets the status to 1 but does not stop the next browser's manifest.
  EXPECT_THAT(blocked.err, HasSubstr("cannot make " + chromium.parent_path().string()));
  EXPECT_THAT(blocked.out_lines(), ElementsAre("wrote " + firefox.string()));

  // Without a home folder only the profile's can be had, and that is no success.
  const CliResult homeless =
      run_cli({.arguments = {"browser", "install", "--chromium-profile", profile.string()},
               .environment = {"HOME=", "XDG_CONFIG_HOME="}});
  // This run goes past cli(), which would have put a home folder back into the environment. The
  // profile's manifest needs none, so it is written even though the run fails.
  EXPECT_EQ(homeless.exit_status, 1);
  EXPECT_THAT(homeless.err, HasSubstr("HOME is not set"));
  EXPECT_THAT(homeless.out_lines(), ElementsAre("wrote " + in_profile.string()));
}

// A copy of the program, with a host beside it, in a folder named in Latin-1.
TEST_F(BrowserCli, AHostWhosePathIsNotUtf8IsRefusedAndNothingWritten) {
  // The byte E9 is an accented e in Latin-1, but in UTF-8 it opens a sequence of three bytes, so
  // on its own it is invalid. A manifest is JSON, which has to be UTF-8, and so cannot hold this
  // path.
  const fs::path prefix = home.path() / "caf\xe9";
  fs::create_directories(prefix / "bin");
  fs::copy_file(QUORVEL_CLI_BINARY, prefix / "bin/quorvel-cli");
  // An empty file is enough, because the host is never started here; what matters is where it lies
  // relative to the copied program.
  quorvel::testing::write_file(prefix / "lib/quorvel/quorvel-native-host", "");
  const CliResult result =
      run_cli({.arguments = {"browser", "install"},
               .environment = {"HOME=" + home.path().string(), "XDG_CONFIG_HOME=" + config.string()},
               .program = (prefix / "bin/quorvel-cli").string()});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_THAT(result.err, HasSubstr("the path of quorvel-native-host is not UTF-8"));
  EXPECT_THAT(result.out, IsEmpty());
  // Unlike a blocked folder, a host path that cannot be written down stops both browsers, so
  // neither manifest may exist.
  EXPECT_FALSE(fs::exists(chromium));
  EXPECT_FALSE(fs::exists(firefox));
}

}  // namespace
}  // namespace quorvel::cli::testing
