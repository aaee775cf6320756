/*
 * Exercises the catalogue cache on disk, where each location has a folder with a manifest that
 * names the current data file. The tests write a sample, in some cases disturb the folder or the
 * write itself, and then check the state and the content that are read back. The helpers find the
 * data file through the manifest, so a test touches the very file the cache refers to. A good
 * write after a disturbance must give a whole cache again.
 */
#include "catalogue/catalogue_cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <string>

#include "support/temp_folder.h"

namespace quorvel::catalogue {
namespace {

namespace fs = std::filesystem;
using quorvel::testing::TempFolder;
using quorvel::testing::write_file;
using ::testing::ElementsAre;

// The helpers below look only in this location's folder, so a test that damages a cache must also
// write under this location.
constexpr std::string_view location = "remote https://127.0.0.1:1/catalogue/";

// Samples "1" and "2" have the same size and differ in a single byte of a.json, so comparing
// lengths would not tell them apart.
StoredCatalogue sample(std::string_view version) {
  StoredCatalogue catalogue;
  catalogue.index = R"(["Plug/a.json","Plug/../odd name\"",])";
  catalogue.documents.emplace("a.json", R"({"Name":"A","Version":")" + std::string(version) + "\"}");
  catalogue.documents.emplace("../odd name\"", "\xB6\xCC");  // names never become paths
  return catalogue;
}

void expect_same(const StoredCatalogue& read, const StoredCatalogue& written) {
  EXPECT_EQ(read.index, written.index);
  EXPECT_EQ(read.documents, written.documents);
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string.
std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path manifest_path(const fs::path& root) { return catalogue_cache_folder(root, location) / "manifest"; }

// The data file the manifest names.
fs::path data_file(const fs::path& root) {
  // Takes the text between "data " and the end of that line, so "data data-1-2-0" gives
  // "data-1-2-0". The manifest must be intact: without "data " in it, npos plus 5 wraps round to 4
  // and the cut is meaningless.
  const std::string manifest = read_whole(manifest_path(root));
  const auto start = manifest.find("data ") + 5;
  return catalogue_cache_folder(root, location) / manifest.substr(start, manifest.find('\n', start) - start);
}

TEST(CatalogueCache, KeepsWhatWasWrittenPerLocation) {
  TempFolder root;
  EXPECT_EQ(read_catalogue_cache(root.path(), location).state, CacheState::missing);
  ASSERT_TRUE(write_catalogue_cache(root.path(), location, sample("1")));
  ASSERT_TRUE(write_catalogue_cache(root.path(), "remote https://elsewhere/", sample("other")));

  const CacheRead read = read_catalogue_cache(root.path(), location);
  ASSERT_EQ(read.state, CacheState::whole);
  expect_same(read.catalogue, sample("1"));

  // A new write replaces the old one and leaves nothing of it behind.
  ASSERT_TRUE(write_catalogue_cache(root.path(), location, sample("2")));
  expect_same(read_catalogue_cache(root.path(), location).catalogue, sample("2"));
  // Five characters are enough to tell the entries apart while dropping the changing tail of the
  // data file's name; "manifest" becomes "manif". Sorting is needed because a directory is listed
  // in no fixed order. A data file left by the first write would show as a second "data-".
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(catalogue_cache_folder(root.path(), location)))
    left.push_back(entry.path().filename().string().substr(0, 5));
  std::sort(left.begin(), left.end());
  EXPECT_THAT(left, ElementsAre("data-", "lock", "manif"));
}

TEST(CatalogueCache, ADamagedCacheIsIgnored) {
  struct Damage {
    const char* what;
    std::function<void(const fs::path& root)> apply;
  };
  // Turns an edit of the manifest's text into a damage on disk. The edit is captured by value
  // because the returned lambda outlives this call.
  auto edit_manifest = [](std::function<std::string(std::string)> edit) {
    return [edit](const fs::path& root) {
      const std::string text = edit(read_whole(manifest_path(root)));
      fs::remove(manifest_path(root));
      write_file(manifest_path(root), text);
    };
  };
  // The edits look for exact pieces of the manifest. If " 1\n", "data data-" or "index 0 " is no
  // longer there, find returns npos and replace throws std::out_of_range, so a changed layout
  // cannot pass unnoticed. The garbage is given with its length of 11 because its first byte is a
  // NUL, which would otherwise end the string at once.
  const Damage damages[] = {
      {"the data cut short",
       [](const fs::path& root) { fs::resize_file(data_file(root), fs::file_size(data_file(root)) - 1); }},
      {"a byte of the data changed",
       [](const fs::path& root) {
         std::string text = read_whole(data_file(root));
         // Flipping one bit keeps the length, so a check of the file size alone would not notice
         // this damage.
         text.back() ^= 1;
         fs::remove(data_file(root));
         write_file(data_file(root), text);
       }},
      {"the data file gone", [](const fs::path& root) { fs::remove(data_file(root)); }},
      {"the data file a folder",
       [](const fs::path& root) {
         fs::remove(data_file(root));
         fs::create_directory(data_file(root));
       }},
      {"manifest cut before its end",
       edit_manifest([](std::string m) { return m.substr(0, m.find("end")); })},
      {"manifest of garbage",
       edit_manifest([](std::string) { return std::string("\x00\xFF garbage\n", 11); })},
      {"manifest empty", edit_manifest([](std::string) { return std::string(); })},
      {"manifest of another layout version",
       edit_manifest([](std::string m) { return m.replace(m.find(" 1\n"), 3, " 9\n"); })},
      {"manifest naming a data folder outside",
       edit_manifest([](std::string m) { return m.replace(m.find("data data-"), 10, "data ../data-"); })},
      {"manifest pointing past the data",
       edit_manifest([](std::string m) { return m.replace(m.find("index 0 "), 8, "index 99999 "); })},
      {"manifest of another location",
       edit_manifest([](std::string m) { return m.replace(m.find("location ") + 9, 2, "41"); })},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    // A fresh folder for each case keeps one damage from hiding another.
    TempFolder root;
    ASSERT_TRUE(write_catalogue_cache(root.path(), location, sample("1")));
    damage.apply(root.path());
    const CacheRead read = read_catalogue_cache(root.path(), location);
    EXPECT_EQ(read.state, CacheState::damaged);
    // A damaged cache must hand over nothing at all, not the part that could still be read.
    EXPECT_TRUE(read.catalogue.index.empty());
    EXPECT_TRUE(read.catalogue.documents.empty());
    // The next good load replaces it.
    ASSERT_TRUE(write_catalogue_cache(root.path(), location, sample("2")));
    expect_same(read_catalogue_cache(root.path(), location).catalogue, sample("2"));
  }
}

// The same catalogue again is not written again: the data file stays the one
// the first write made, so nothing waited for the disk.
TEST(CatalogueCache, TheSameCatalogueIsNotWrittenTwice) {
  TempFolder root;
  ASSERT_TRUE(write_catalogue_cache(root.path(), location, sample("1")));
  // The data file's name tells whether a write took place: it stays for an equal catalogue and
  // changes for a different one.
  const fs::path first = data_file(root.path());
  ASSERT_TRUE(write_catalogue_cache(root.path(), location, sample("1")));
  EXPECT_EQ(data_file(root.path()), first);
  ASSERT_TRUE(write_catalogue_cache(root.path(), location, sample("2")));
  EXPECT_NE(data_file(root.path()), first);
  expect_same(read_catalogue_cache(root.path(), location).catalogue, sample("2"));
}

// A write that runs out of room (the file-size limit stands in for a full
// disk) leaves the old cache whole and nothing of its own.
TEST(CatalogueCache, AFailedWriteLeavesTheOldCacheWhole) {
  TempFolder root;
  ASSERT_TRUE(write_catalogue_cache(root.path(), location, sample("1")));
  StoredCatalogue big = sample("2");
  // One MiB is far above the 4096 bytes allowed below, so this write is bound to hit the limit.
  big.documents.emplace("big.json", std::string(1 << 20, 'x'));

  // Growing a file past the limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored, the write call fails with an error that the cache code can report.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
  // restored without privileges.
  rlimit small = old_limit;
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The result is kept and checked later because the limit holds for the whole process, and the
  // test's own output could run into it too.
  const bool written = write_catalogue_cache(root.path(), location, big);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(written);
  const CacheRead read = read_catalogue_cache(root.path(), location);
  ASSERT_EQ(read.state, CacheState::whole);
  expect_same(read.catalogue, sample("1"));
  // The one data file left must be the old one, since the read above still finds sample "1" whole.
  int data_files = 0;
  for (const auto& entry : fs::directory_iterator(catalogue_cache_folder(root.path(), location)))
    data_files += entry.path().filename().string().starts_with("data-");
  EXPECT_EQ(data_files, 1);
}

// What a crash between writing the new data and switching the manifest leaves.
TEST(CatalogueCache, LeftoversOfAnInterruptedWriteAreIgnoredAndCleared) {
  TempFolder root;
  ASSERT_TRUE(write_catalogue_cache(root.path(), location, sample("1")));
  const fs::path folder = catalogue_cache_folder(root.path(), location);
  // Both leftovers sit beside an intact manifest, which still names the first write's data file.
  write_file(folder / "data-123-456-0", "half");
  write_file(folder / "manifest.new-123-456-0", "quorvel-catalogue-cache 1\nlocation");

  expect_same(read_catalogue_cache(root.path(), location).catalogue, sample("1"));
  // The sample has to differ from the first one, as an equal catalogue is not written again.
  ASSERT_TRUE(write_catalogue_cache(root.path(), location, sample("2")));
  EXPECT_FALSE(fs::exists(folder / "data-123-456-0"));
  EXPECT_FALSE(fs::exists(folder / "manifest.new-123-456-0"));
}

}  // namespace
}  // namespace quorvel::catalogue
