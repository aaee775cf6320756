/*
 * Loads catalogues from folders on disk and checks which files an index may reach and which rows
 * the window ends up with. The tests build folder trees in TempFolders, pass a CatalogueSources to
 * load_catalogue_from_sources, then read the LoadReport and the rows of a FakeWindowControls. An
 * entry whose document cannot be read still takes its place in the list, so row r belongs to entry
 * r.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "catalogue/catalogue_loader.h"
#include "catalogue/folder_file.h"
#include "support/fake_window_controls.h"
#include "support/loopback_catalogue.h"
#include "support/temp_folder.h"
#include "text/code_page.h"

namespace quorvel::catalogue::testing {
namespace {

namespace fs = std::filesystem;
using quorvel::testing::FakeWindowControls;
using quorvel::testing::TempFolder;
using quorvel::testing::write_file;

// The given name ends up in column 1 of the row, so that cell tells which file was read. Files
// above the catalogue folder are named "Outside", which no row may show.
std::string document(const std::string& name) {
  return quorvel::testing::catalogue_document({name, "GET", "$Url$", "p"}, 1);
}

CatalogueSources folder_sources(const fs::path& folder) {
  CatalogueSources sources;
  sources.chosen = {CatalogueLocation::Kind::folder, folder.string()};
  return sources;
}

struct Entry {
  std::string name;      // as the index writes it (UTF-8 here, GBK in the index)
  std::string row_name;  // column 1; "" for the number-only row
};

TEST(FolderCatalogue, NamesReadOnlyFilesInsideTheFolder) {
  TempFolder root;
  const fs::path folder = root.path() / "catalogue";
  const fs::path plug = folder / "plug";
  write_file(root.path() / "outside.json", document("Outside"));
  write_file(root.path() / "elsewhere" / "x.json", document("Outside"));
  write_file(folder / "top.json", document("Top"));
  write_file(plug / "plain.json", document("Plain"));
  write_file(plug / "sub" / "deep.json", document("Deep"));
  write_file(plug / "短网址.json", document("Chinese"));
  // A link is judged by where it leads: link-inside.json gives the row of plain.json, while the
  // absolute, relative and directory links that end above the catalogue folder give blank rows.
  fs::create_symlink(plug / "plain.json", plug / "link-inside.json");
  fs::create_symlink(root.path() / "outside.json", plug / "link-outside.json");
  fs::create_symlink("../../outside.json", plug / "relative-link-outside.json");
  fs::create_directory_symlink(root.path() / "elsewhere", plug / "dir-outside");
  fs::create_directory(plug / "folder.json");
  // A blocking open of a FIFO for reading waits for a writer, so a loader that treated it as a
  // plain file would hang here instead of leaving the row blank.
  ASSERT_EQ(::mkfifo((plug / "fifo.json").c_str(), 0644), 0);
  {
    write_file(plug / "huge.json", "");
    fs::resize_file(plug / "huge.json", max_folder_file_size + 1);  // sparse: costs no disk
  }

  // Several refused names lead to files that do exist: sub/../plain.json resolves to the readable
  // plain.json. Their blank rows therefore come from the refusal and not from an absent file.
  const std::vector<Entry> entries = {
      {"plain.json", "Plain"},
      {"sub/deep.json", "Deep"},
      {"短网址.json", "Chinese"},
      {"link-inside.json", "Plain"},
      {"../top.json", ""},  // inside the folder, but ".." is never followed
      {"../../outside.json", ""},
      {root.path().string() + "/outside.json", ""},
      {"/" + (root.path() / "outside.json").relative_path().string(), ""},
      {"link-outside.json", ""},
      {"relative-link-outside.json", ""},
      {"dir-outside/x.json", ""},
      {"folder.json", ""},
      {"fifo.json", ""},
      {"huge.json", ""},
      {"missing.json", ""},
      {"", ""},
      {"sub/../plain.json", ""},
  };
  std::string index = "[";
  // The last entry also ends in a quote and a comma, because the index scan drops a name closed in
  // any other way.
  for (const Entry& entry : entries) index += "\"Plug/" + entry.name + "\",\n";
  // The literals above are UTF-8 and so is the file name on disk, so the loader must convert the
  // GBK name back to find 短网址.json.
  write_file(folder / "PlugList.json", text::utf8_to_gbk(index + "]").str());

  FakeWindowControls window;
  const LoadReport report = load_catalogue_from_sources(window, folder_sources(folder));

  EXPECT_EQ(report.source, CatalogueSource::chosen);
  ASSERT_EQ(window.rows.size(), entries.size());
  for (std::size_t r = 0; r < entries.size(); ++r) {
    SCOPED_TRACE(entries[r].name);
    EXPECT_EQ(window.rows[r][0], std::to_string(r + 1));
    EXPECT_EQ(window.rows[r][1], entries[r].row_name);
  }
}

TEST(FolderCatalogue, AFolderWithoutAnIndexFallsBackToTheBundledOne) {
  TempFolder chosen;
  TempFolder bundled;
  quorvel::testing::write_catalogue_folder(bundled.path(), {{"B", "GET", "$Url$", "p"}});
  CatalogueSources sources = folder_sources(chosen.path());
  sources.bundled = bundled.path();
  // The cache root lies inside the chosen folder, so a cache written for a local folder would be
  // found by the exists check below.
  sources.cache_root = chosen.path() / "cache";

  FakeWindowControls window;
  const LoadReport report = load_catalogue_from_sources(window, sources);

  EXPECT_EQ(report.source, CatalogueSource::bundled);
  EXPECT_EQ(report.chosen_failure.kind, FailureKind::unreadable);
  EXPECT_EQ(report.cache, FallbackState::missing) << "a local folder has no cache";
  EXPECT_FALSE(fs::exists(chosen.path() / "cache"));
  ASSERT_EQ(window.rows.size(), 1u);
  EXPECT_EQ(window.rows[0][1], "B");
}

// Garbage, truncated, non-GBK and deeply nested files, and an index of
// thousands of entries: rows as bad documents give them.
TEST(FolderCatalogue, BadFilesGiveTheRowsABadDocumentGives) {
  TempFolder folder;
  // The explicit length of 17 keeps the zero byte after the colon and the text behind it; built
  // from the pointer alone, the string would stop after 12 bytes.
  write_file(folder.path() / "plug" / "garbage.json",
             std::string("\x01\x02\xFF\xFE{\"Name\":\x00\"Z\"}", 17));
  write_file(folder.path() / "plug" / "truncated.json", R"({"Name":"Cut","API":{"Type":"GET")");
  write_file(folder.path() / "plug" / "utf16.json", std::string("\xFF\xFE{\0\"\0N\0", 8));
  write_file(folder.path() / "plug" / "nested.json", std::string(100000, '[') + std::string(100000, ']'));
  std::string index;
  for (const char* name : {"garbage.json", "truncated.json", "utf16.json", "nested.json"})
    index += "\"Plug/" + std::string(name) + "\",";
  // None of these files exist, yet each entry counts: 4 bad files and 5000 absent ones give the
  // 5004 rows expected below.
  for (int i = 0; i < 5000; ++i) index += "\"Plug/none-" + std::to_string(i) + "\",";
  write_file(folder.path() / "PlugList.json", index);

  FakeWindowControls window;
  const LoadReport report = load_catalogue_from_sources(window, folder_sources(folder.path()));

  EXPECT_EQ(report.interface_count, 5004);
  ASSERT_EQ(window.rows.size(), 5004u);
  for (const FakeWindowControls::Row& row : window.rows)
    for (int column = 1; column < 8; ++column) EXPECT_EQ(row[column], "") << row[0];
}

}  // namespace
}  // namespace quorvel::catalogue::testing
