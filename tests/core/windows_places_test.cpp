// Where Quorvel keeps its files on Windows: the user's application-data
// folders, or everything beside the program in portable mode.
#include "core/windows_places.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/data_paths.h"

namespace quorvel::core {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder to pass as the program's own. The process id in its name keeps
// test processes running at once apart, and SetUp clears it first in case an interrupted run with
// the same id left files there.
class ProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("quorvel-places-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
};

// With no quorvel.conf in the folder, settings and services go under the roaming folder, history
// and catalogue cache under the local one.
TEST_F(ProgramFolder, InstalledProgramUsesTheUsersApplicationDataFolders) {
  const WindowsPlaces places = windows_places(folder(), "C:\\Roaming", "C:\\Local");
  EXPECT_EQ(places.settings_file, fs::path("C:\\Roaming\\Quorvel\\quorvel.conf"));
  EXPECT_EQ(places.own_services, fs::path("C:\\Roaming\\Quorvel\\services"));
  EXPECT_EQ(places.history_file, fs::path("C:\\Local\\Quorvel\\history.sqlite3"));
  EXPECT_EQ(places.catalogue_cache, fs::path("C:\\Local\\Quorvel\\catalogue"));

  // With both folders unknown, each place must be empty. A relative path such as
  // Quorvel\quorvel.conf would land in whatever the current directory is.
  const WindowsPlaces unknown = windows_places(folder(), {}, {});
  EXPECT_TRUE(unknown.settings_file.empty() && unknown.own_services.empty() && unknown.history_file.empty() &&
              unknown.catalogue_cache.empty())
      << "no place made up where a folder is unknown";
}

TEST_F(ProgramFolder, QuorvelConfBesideTheProgramKeepsEverythingBesideIt) {
  // The unnamed stream closes at the end of this statement, so the file is on disk before
  // windows_places looks for it.
  std::ofstream(folder() / "quorvel.conf") << "history=off\n";
  // Both application-data folders are still given, to show that the file beside the program
  // outweighs them.
  const WindowsPlaces places = windows_places(folder(), "C:\\Roaming", "C:\\Local");
  EXPECT_EQ(places.settings_file, folder() / "quorvel.conf");
  EXPECT_EQ(places.own_services, folder() / "data" / "services");
  EXPECT_EQ(places.history_file, folder() / "data" / "history.sqlite3");
  EXPECT_EQ(places.catalogue_cache, folder() / "data" / "catalogue");
}

TEST_F(ProgramFolder, AFolderNamedQuorvelConfIsNoPortableMark) {
  // The name alone is not enough: only a file switches to portable mode, so the roaming path must
  // come back.
  fs::create_directory(folder() / "quorvel.conf");
  EXPECT_EQ(windows_places(folder(), "C:\\Roaming", "C:\\Local").settings_file,
            fs::path("C:\\Roaming\\Quorvel\\quorvel.conf"));
}

// The known folders the system gives are the ones its environment names.
TEST(DataPaths, LieUnderAppDataAndLocalAppData) {
  const wchar_t* roaming = _wgetenv(L"APPDATA");
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  // Stops here if either variable is unset, since a path cannot be built from a null pointer.
  ASSERT_TRUE(roaming != nullptr && local != nullptr);
  EXPECT_EQ(settings_file_path(), fs::path(roaming) / "Quorvel" / "quorvel.conf");
  EXPECT_EQ(history_file(), fs::path(local) / "Quorvel" / "history.sqlite3");
  EXPECT_EQ(catalogue_cache_root(), fs::path(local) / "Quorvel" / "catalogue");
}

}  // namespace
}  // namespace quorvel::core
