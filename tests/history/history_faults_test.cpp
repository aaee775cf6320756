// A file the store cannot use never stops it and is never overwritten.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "history/history_fixture.h"
#include "support/temp_folder.h"

namespace quorvel::history {
namespace {

using testing::HistoryFolder;
using testing::sample_entry;

// Binary mode keeps the bytes as they are on disk, so that two readings can be compared exactly.
std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A real history of many pages, cut in half.
void write_truncated_history(const std::filesystem::path& file) {
  {
    // The inner block closes the store before the size is taken, so the cut falls on a file that
    // no connection holds open. A failed ASSERT_TRUE here leaves only this helper, not the test
    // that called it.
    Store store(file);
    for (int n = 0; n < 3000; ++n)
      ASSERT_TRUE(
          store.add(sample_entry("https://example.com/" + std::string(100, 'x') + std::to_string(n))).ok());
  }
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
}

// One way to make a file the store cannot use: the name goes into the test's trace, and make
// writes the file at the given path.
struct Damage {
  const char* name;
  void (*make)(const std::filesystem::path& file);
};

// The cases differ in where the trouble shows: no SQLite header at all, a header cut short, a
// sound database that is not a history, and a history whose later pages are missing.
const Damage damages[] = {
    {"not a database",
     [](const std::filesystem::path& file) { quorvel::testing::write_file(file, std::string(5000, 'Q')); }},
    {"empty header",
     [](const std::filesystem::path& file) { quorvel::testing::write_file(file, "SQLite format 3"); }},
    {"foreign database",
     [](const std::filesystem::path& file) {
       // Writing an empty file first gives SQLite a path it can open, as it does not make missing
       // folders; an empty file counts as an empty database.
       quorvel::testing::write_file(file, "");
       testing::run_sql(file, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep me');");
     }},
    {"truncated history", write_truncated_history},
};

TEST(HistoryFaults, AnUnreadableFileIsMovedAsideAndAFreshOneStartedToldOnce) {
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    HistoryFolder folder;
    damage.make(folder.file());
    // Taken before the store sees the file, to prove later that the moved copy is unchanged.
    const std::string original = bytes_of(folder.file());

    Store store(folder.file());
    // The damage may show at opening or only when the broken pages are read.
    store.count();
    // The limit of 5000 is above the 3000 rows of the truncated history, so the page cannot be
    // filled before the missing part is reached.
    store.page({"", std::nullopt, 5000});
    const auto added = store.add(sample_entry("https://example.com/after"));
    ASSERT_TRUE(added.ok()) << added.error;
    // The fresh file holds only the new link; nothing is carried over from the damaged one.
    EXPECT_EQ(testing::all_long_addresses(store), std::vector<std::string>{"https://example.com/after"});

    const auto notices = store.take_notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("history.sqlite3.damaged-"), std::string::npos) << notices[0];
    // Taking the notices empties the list, so the same damage is not told twice.
    EXPECT_TRUE(store.take_notices().empty());

    const auto aside = testing::files_starting(folder.folder(), "history.sqlite3.damaged-");
    ASSERT_FALSE(aside.empty());
    std::vector<std::filesystem::path> moved;
    // A -wal file may have been moved along with the database. It is left out here, so exactly one
    // database must remain.
    for (const auto& path : aside)
      if (!path.string().ends_with("-wal")) moved.push_back(path);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(bytes_of(moved[0]), original);
  }
}

TEST(HistoryFaults, ANewerSchemaIsReadButNeverChanged) {
  HistoryFolder folder;
  {
    Store store(folder.file());
    ASSERT_TRUE(store.add(sample_entry("https://example.com/old")).ok());
  }
  // The store writes version 1 itself, so 7 stands for a later program's file, and the added
  // column for a change that program made.
  testing::run_sql(folder.file(), "PRAGMA user_version = 7; ALTER TABLE links ADD COLUMN later TEXT;");

  Store store(folder.file());
  EXPECT_EQ(testing::all_long_addresses(store), std::vector<std::string>{"https://example.com/old"});
  EXPECT_TRUE(store.is_read_only());
  EXPECT_FALSE(store.add(sample_entry("https://example.com/new")).ok());
  EXPECT_FALSE(store.clear().ok());
  // The refused add and the refused clear share one notice. The remove that follows is refused
  // too, but adds no further notice.
  EXPECT_EQ(store.take_notices().size(), 1u);
  EXPECT_FALSE(store.remove(1).ok());
  EXPECT_TRUE(store.take_notices().empty());
  // The version and the row count are read last, to show that none of the refused writes got
  // through.
  EXPECT_EQ(testing::user_version(folder.file()), 7);
  EXPECT_EQ(store.count().value, 1);
}

TEST(HistoryFaults, NoPlaceToWriteTurnsTheHistoryOffWithOneWarning) {
  quorvel::testing::TempFolder temp;
  // A file where the folder should be: no write can succeed, even for root.
  quorvel::testing::write_file(temp.path() / "data", "not a folder");
  // The second place is an empty path, for when no folder for the history is known.
  const std::vector<std::filesystem::path> places = {temp.path() / "data" / "quorvel" / "history.sqlite3",
                                                     {}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.string());
    Store store(place);
    // Both adds fail, yet only one notice may follow, so the warning is not repeated for each
    // link.
    EXPECT_FALSE(store.add(sample_entry("https://example.com/1")).ok());
    EXPECT_FALSE(store.add(sample_entry("https://example.com/2")).ok());
    EXPECT_TRUE(store.is_off());
    const auto notices = store.take_notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].starts_with("history is off for this run")) << notices[0];
  }
}

TEST(HistoryFaults, AFolderInPlaceOfTheFileIsLeftAlone) {
  HistoryFolder folder;
  // The subfolder makes the place a folder that is not empty, and its survival shows that nothing
  // was deleted or moved.
  std::filesystem::create_directories(folder.file() / "inside");
  Store store(folder.file());
  EXPECT_FALSE(store.add(sample_entry("https://example.com/")).ok());
  EXPECT_TRUE(std::filesystem::is_directory(folder.file() / "inside"));
  EXPECT_EQ(store.take_notices().size(), 1u);
}

// A healthy history beside a -wal or -shm the store cannot use: the file is not
// damaged, so it stays where it is and the history is off for the run, saying why.
struct Obstacle {
  const char* name;
  void (*make)(const std::filesystem::path& file);
};

// Appends to the whole file name, as SQLite does: history.sqlite3 becomes history.sqlite3-wal.
// Replacing the extension would lose .sqlite3.
std::filesystem::path beside(const std::filesystem::path& file, const char* suffix) {
  std::filesystem::path sidecar = file;
  sidecar += suffix;
  return sidecar;
}

const Obstacle obstacles[] = {
    {"-wal is a symbolic link",
     [](const std::filesystem::path& file) {
       quorvel::testing::write_file(file.parent_path() / "elsewhere", "");
       std::filesystem::create_symlink(file.parent_path() / "elsewhere", beside(file, "-wal"));
     }},
    {"-shm is a folder",
     [](const std::filesystem::path& file) { std::filesystem::create_directory(beside(file, "-shm")); }},
};

TEST(HistoryFaults, AnErrorThatIsNotDamageLeavesTheFileWhereItIs) {
  for (const Obstacle& obstacle : obstacles) {
    SCOPED_TRACE(obstacle.name);
    HistoryFolder folder;
    {
      Store store(folder.file());
      for (int n = 0; n < 30; ++n)
        ASSERT_TRUE(store.add(sample_entry("https://example.com/" + std::to_string(n))).ok());
    }
    // Comes after the inner block has closed the first store, so the obstacle meets a finished
    // history and not one in use.
    obstacle.make(folder.file());
    const std::string original = bytes_of(folder.file());

    Store store(folder.file());
    store.count();
    EXPECT_FALSE(store.add(sample_entry("https://example.com/after")).ok());
    EXPECT_TRUE(store.is_off());
    const auto notices = store.take_notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].starts_with("history is off for this run")) << notices[0];
    EXPECT_TRUE(testing::files_starting(folder.folder(), "history.sqlite3.damaged-").empty());
    // Compared with == inside EXPECT_TRUE, so a failure does not print the whole binary file.
    EXPECT_TRUE(bytes_of(folder.file()) == original);
  }
}

// A read-only run (the file itself 0444) leaves a -wal and -shm as read-only
// as the file was; once the file is writable again, so must the history be.
// What went wrong, "" when the link was kept.
std::string keep_after_a_read_only_run(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  constexpr fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  // The unnamed store is destroyed at the end of the condition, so the file is closed before its
  // mode changes. The same holds for the read-only run below.
  if (!Store(file).add(sample_entry("https://example.com/before")).ok()) return "no first link";
  fs::permissions(file, read_only);
  if (Store(file).count().value != 1) return "the read-only run read nothing";
  // Only the owner's write bit comes back, giving 0644; the sidecars are then set to 0444, which
  // is the state under test.
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
  for (const char* suffix : {"-shm", "-wal"}) {
    // SQLite may have removed the sidecars on closing, so a missing one is made empty to have both
    // present in each run.
    if (!fs::exists(beside(file, suffix))) quorvel::testing::write_file(beside(file, suffix), "");
    fs::permissions(beside(file, suffix), read_only);
  }
  Store store(file);
  const auto added = store.add(sample_entry("https://example.com/after"));
  if (!added.ok()) return added.error;
  // A kept link is not enough: a notice would mean the store had trouble on the way, so its text
  // is returned as the problem.
  if (const auto notices = store.take_notices(); !notices.empty()) return notices.front();
  return store.count().value == 2 ? "" : "the link is missing";
}

// Modes do not bind root, so root runs the case as another user.
TEST(HistoryFaults, ASidecarLeftReadOnlyDoesNotKeepAWritableHistoryOff) {
  HistoryFolder folder;
  if (geteuid() != 0) {
    EXPECT_EQ(keep_after_a_read_only_run(folder.file()), "");
    return;
  }
  constexpr uid_t nobody = 65534;
  // Two levels above the history's folder is the temporary folder itself. It must belong to the
  // other user, or the child could not make data/quorvel inside it.
  const std::filesystem::path own_folder = folder.folder().parent_path().parent_path();
  ASSERT_EQ(chown(own_folder.c_str(), nobody, nobody), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
    const std::string problem = keep_after_a_read_only_run(folder.file());
    if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
    // _exit ends the child without running destructors, so its copy of HistoryFolder does not
    // delete the folder the parent still owns. Status 0 is success, 1 a problem printed above, 2 a
    // failed change of user.
    _exit(problem.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace quorvel::history
