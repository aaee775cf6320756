/*
 * Checks the order in which load_catalogue_from_sources falls back: the chosen location, then the
 * cache of the last good load, then the bundled folder. A host whose answers can be switched makes
 * the chosen location fail in different ways. Each load gets a new window and log, so a catalogue
 * passes from one load to the next only through the cache folder they share. The tests compare the
 * report, the rows and the label, whose GBK text is converted to UTF-8 for matching.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "catalogue/catalogue_loader.h"
#include "catalogue_server.h"
#include "support/fake_window_controls.h"
#include "support/gbk_literal.h"
#include "support/temp_folder.h"
#include "text/code_page.h"

namespace quorvel::catalogue::testing {
namespace {

namespace fs = std::filesystem;
using quorvel::testing::FakeWindowControls;
using quorvel::testing::RecordedRequest;
using quorvel::testing::ScriptedReply;
using quorvel::testing::TempFolder;
using quorvel::testing::write_catalogue_folder;
using quorvel::testing::write_file;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using Files = std::vector<std::pair<std::string, std::string>>;

using quorvel::testing::gbk;

std::string document(const std::string& name, const std::string& charset = "") {
  return quorvel::testing::catalogue_document(
      {name, "GET", "$Url$", "http://127.0.0.1/" + name + "?u=", charset}, 1);
}

std::string index_of(const std::vector<std::string>& names) {
  return quorvel::testing::catalogue_index(names);
}

// A catalogue host whose answers a test switches while it runs.
class SwitchableCatalogue {
 public:
  // closed ends the connection without a reply, not_found answers every request with 404, and
  // empty_index swaps only the index for one without entries.
  enum class Mode { up, closed, not_found, empty_index };

  // The handler keeps a pointer to this object, which therefore must not move. The mutex member
  // ensures that, as it makes the class neither copyable nor movable.
  SwitchableCatalogue() : server_(log_, [this](const RecordedRequest& request) { return answer(request); }) {}

  void serve(std::string index, Files documents) {
    // Index and documents change under one lock, so no request is answered from a half-switched
    // catalogue.
    std::lock_guard lock(mutex_);
    index_ = std::move(index);
    documents_ = std::move(documents);
  }
  void set_mode(Mode mode) { mode_ = mode; }
  std::string base() const { return server_.base(); }

 private:
  ScriptedReply answer(const RecordedRequest& request) {
    using quorvel::testing::http_reply;
    std::lock_guard lock(mutex_);
    // Strips the catalogue's path, leaving "PlugList.json" or "plug/a.json". The target must be at
    // least as long as that path, or substr throws.
    const std::string path = request.target.substr(std::string(catalogue_path).size());
    switch (mode_.load()) {
      case Mode::closed:
        // An empty reply closes the connection before anything is sent.
        return {};
      case Mode::not_found:
        return {http_reply(404, "Not Found", "<html>gone</html>")};
      case Mode::empty_index:
        if (path == "PlugList.json") return {http_reply(200, "OK", "[]")};
        break;
      case Mode::up:
        break;
    }
    if (path == "PlugList.json") return {http_reply(200, "OK", index_)};
    for (const auto& [name, body] : documents_)
      if (path == "plug/" + name) return {http_reply(200, "OK", body)};
    return {http_reply(404, "Not Found", "")};
  }

  CallLog log_;
  std::mutex mutex_;
  std::string index_;
  Files documents_;
  std::atomic<Mode> mode_{Mode::up};
  // Declared last so that it is built after, and destroyed before, the log, mutex and data its
  // handler uses.
  CatalogueServer server_;
};

// A base address whose port refuses connections: its server is gone.
std::string refused_base() {
  // The log comes first because the server refers to it and has to be destroyed before it.
  CallLog log;
  CatalogueServer gone(log, "", {});
  return gone.base();
}

// What the sink was given, minus requests, for comparing sources.
struct Shown {
  std::vector<FakeWindowControls::Row> rows;
  // Keyed by row index, with entries only for rows whose document names a charset.
  std::map<int, std::string> charsets;
  std::vector<std::string> window_calls;
};

Shown shown(const FakeWindowControls& window, const CallLog& log) {
  return {window.rows, window.charsets,
          log.entries_starting_with({"delete", "label", "append", "cell", "charset"})};
}

struct Load {
  LoadReport report;
  Shown shown;
  std::string label;
};

// The results are copied out because the window and the log end with this call.
Load load(const CatalogueSources& sources) {
  CallLog log;
  FakeWindowControls window(log);
  LoadReport report = load_catalogue_from_sources(window, sources);
  return {report, shown(window, log), window.text(control::interface_count)};
}

// Leaving bundled out gives an empty path, which stands for having no bundled folder.
CatalogueSources remote(const std::string& base, const fs::path& cache_root, const fs::path& bundled = {}) {
  CatalogueSources sources;
  sources.chosen = {CatalogueLocation::Kind::remote, base};
  sources.cache_root = cache_root;
  sources.bundled = bundled;
  return sources;
}

// The two spellings of the charset check that it is passed on as written, and b.json has none at
// all.
const Files three_documents = {
    {"a.json", document("A", "UTF-8")}, {"b.json", document("B")}, {"c.json", document("C", "utf-8")}};

TEST(CatalogueSources, ChosenLocationLoadsExactlyAsTheFixedOneDid) {
  // The plain loader's run is the yardstick. The two servers differ in their base address, but the
  // log records only request targets, so the entries can be compared directly.
  CallLog plain_log;
  CatalogueServer plain_server(plain_log, index_of({"a.json", "b.json", "c.json"}), three_documents);
  FakeWindowControls plain_window(plain_log);
  load_catalogue(plain_window, plain_server.base());

  TempFolder cache;
  CallLog log;
  CatalogueServer server(log, index_of({"a.json", "b.json", "c.json"}), three_documents);
  FakeWindowControls window(log);
  const LoadReport report = load_catalogue_from_sources(window, remote(server.base(), cache.path()));

  EXPECT_EQ(log.entries(), plain_log.entries()) << "same requests and window calls, in the same order";
  EXPECT_EQ(window.rows, plain_window.rows);
  // Row 1 is absent because b.json names no charset.
  EXPECT_EQ(window.charsets, (std::map<int, std::string>{{0, "UTF-8"}, {2, "utf-8"}}));
  EXPECT_EQ(report.source, CatalogueSource::chosen);
  EXPECT_EQ(report.interface_count, 3);
  EXPECT_EQ(report.chosen_failure.kind, FailureKind::none);
  EXPECT_TRUE(report.cache_written);
  // One request for the index and three for documents; filling the cache must not cost any more.
  EXPECT_EQ(server.server().requests().size(), 4u);
}

TEST(CatalogueSources, DownGivesTheLastGoodCatalogueAndBackRefreshesIt) {
  TempFolder cache;
  TempFolder bundled;
  write_catalogue_folder(bundled.path(), {{"Bundled", "GET", "$Url$", "http://127.0.0.1/Bundled?u="}});
  SwitchableCatalogue host;
  const CatalogueSources sources = remote(host.base(), cache.path(), bundled.path());

  // One document of three fails: its number-only row comes back from the cache too.
  host.serve(index_of({"a.json", "missing.json", "b.json"}), three_documents);
  // The index has three entries but only two can be fetched, so this load shows three rows, the
  // middle one with nothing but its number.
  const Load first = load(sources);
  ASSERT_EQ(first.report.source, CatalogueSource::chosen);
  ASSERT_TRUE(first.report.cache_written);

  host.set_mode(SwitchableCatalogue::Mode::closed);
  const Load cached = load(sources);
  EXPECT_EQ(cached.report.source, CatalogueSource::cache);
  EXPECT_EQ(cached.report.cache, FallbackState::used);
  EXPECT_EQ(cached.report.chosen_failure.kind, FailureKind::request_failed);
  EXPECT_THAT(cached.report.chosen_failure.detail.str(), StartsWith("71"));
  // Equal rows include the number-only one, so the cache must also keep the fact that a document
  // was missing.
  EXPECT_EQ(cached.shown.rows, first.shown.rows);
  EXPECT_EQ(cached.shown.charsets, first.shown.charsets);
  // The same window calls, and then the word about where the list came from.
  std::vector<std::string> expected_calls = first.shown.window_calls;
  // A load from the chosen location ends without such a label, so exactly one extra call is
  // expected, and it must come last.
  expected_calls.push_back("label " + cached.label);
  EXPECT_EQ(cached.shown.window_calls, expected_calls);
  // The count of 3 includes the row of the document that could not be fetched.
  EXPECT_THAT(text::gbk_to_utf8(cached.label).str(), HasSubstr("已载入上次的目录：3个接口"));
  EXPECT_THAT(text::gbk_to_utf8(cached.label).str(),
              HasSubstr(text::gbk_to_utf8(cached.report.chosen_failure.detail).str()));

  host.set_mode(SwitchableCatalogue::Mode::up);
  // The host now lists a single document, so the new catalogue can be told from the cached one by
  // its number of rows.
  host.serve(index_of({"c.json"}), three_documents);
  const Load back = load(sources);
  EXPECT_EQ(back.report.source, CatalogueSource::chosen);
  EXPECT_TRUE(back.report.cache_written);
  ASSERT_EQ(back.shown.rows.size(), 1u);

  host.set_mode(SwitchableCatalogue::Mode::not_found);
  const Load refreshed = load(sources);
  EXPECT_EQ(refreshed.report.source, CatalogueSource::cache);
  // One row instead of three shows that the successful load in between replaced the cache.
  EXPECT_EQ(refreshed.shown.rows, back.shown.rows);
}

TEST(CatalogueSources, WithoutACacheTheBundledCatalogueSaysWhyTheChosenOneFailed) {
  // No load in this test reaches a good catalogue, so nothing is ever cached and all cases can
  // share this folder.
  TempFolder cache;
  TempFolder bundled;
  write_catalogue_folder(bundled.path(), {{"X", "GET", "$Url$", "http://127.0.0.1/X?u=", "UTF-8"},
                                          {"Y", "GET", "$Url$", "http://127.0.0.1/Y?u="}});

  struct Case {
    const char* what;
    SwitchableCatalogue::Mode mode;
    FailureKind kind;
    // Empty where the exact text is not compared; the label is still checked through words.
    std::string detail;
    std::string words;  // in the label
  };
  const Case cases[] = {
      {"connection closed", SwitchableCatalogue::Mode::closed, FailureKind::request_failed, "",
       "目录地址失败（71"},
      {"404", SwitchableCatalogue::Mode::not_found, FailureKind::http_status, "404 Not Found",
       "目录地址失败（HTTP 404 Not Found）"},
      {"index without entries", SwitchableCatalogue::Mode::empty_index, FailureKind::no_interface, "",
       "目录地址失败（索引中没有接口）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SwitchableCatalogue host;
    // Set before the load, so even the first request for the index meets the failure.
    host.set_mode(c.mode);
    const Load loaded = load(remote(host.base(), cache.path(), bundled.path()));
    EXPECT_EQ(loaded.report.source, CatalogueSource::bundled);
    EXPECT_EQ(loaded.report.cache, FallbackState::missing);
    EXPECT_EQ(loaded.report.chosen_failure.kind, c.kind);
    if (!c.detail.empty()) {
      EXPECT_EQ(loaded.report.chosen_failure.detail, c.detail);
    }
    EXPECT_FALSE(loaded.report.cache_written);
    ASSERT_EQ(loaded.shown.rows.size(), 2u);
    EXPECT_EQ(loaded.shown.rows[0][1], "X");
    // The charset of a bundled document must reach its row just as that of a fetched one does.
    EXPECT_EQ(loaded.shown.charsets, (std::map<int, std::string>{{0, "UTF-8"}}));
    EXPECT_THAT(text::gbk_to_utf8(loaded.label).str(), HasSubstr("已载入内置目录：2个接口"));
    EXPECT_THAT(text::gbk_to_utf8(loaded.label).str(), HasSubstr(c.words));
  }

  // A refused connection counts as the same kind of failure as one that closes without a reply.
  const Load refused = load(remote(refused_base(), cache.path(), bundled.path()));
  EXPECT_EQ(refused.report.source, CatalogueSource::bundled);
  EXPECT_EQ(refused.report.chosen_failure.kind, FailureKind::request_failed);
}

TEST(CatalogueSources, NothingToLoadLeavesTheListEmptyAndSaysWhy) {
  TempFolder cache;
  TempFolder empty_bundled;  // no index in it
  struct Case {
    const char* what;
    fs::path bundled;
    FallbackState state;
    std::string words;
  };
  // An empty path means there is no bundled folder to try, while a folder that is there but has no
  // index counts as unusable. The label words the two differently.
  const Case cases[] = {
      {"no bundled folder", {}, FallbackState::missing, "找不到内置目录"},
      {"bundled folder without an index", empty_bundled.path(), FallbackState::unusable, "内置目录无法使用"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Load loaded = load(remote(refused_base(), cache.path(), c.bundled));
    EXPECT_EQ(loaded.report.source, CatalogueSource::none);
    EXPECT_EQ(loaded.report.bundled, c.state);
    EXPECT_THAT(loaded.shown.rows, IsEmpty());
    const std::string label = text::gbk_to_utf8(loaded.label).str();
    // With nothing loaded, the label must account for all three sources: why the chosen address
    // failed, that there is no earlier catalogue, and what was wrong with the bundled one.
    EXPECT_THAT(label, StartsWith("未能载入任何接口：目录地址失败（71"));
    EXPECT_THAT(label, HasSubstr("没有上次的目录"));
    EXPECT_THAT(label, HasSubstr(c.words));
  }
}

TEST(CatalogueSources, AnUnwritableCacheIsNoCacheAndNoFailure) {
  TempFolder folder;
  // A regular file stands where the cache's parent folder would have to be. Creating a folder
  // beneath it fails for every user, whereas permission bits would not stop root.
  write_file(folder.path() / "not-a-folder", "x");
  CallLog log;
  CatalogueServer server(log, index_of({"a.json"}), three_documents);
  // The index names only a.json, so one row is expected although three documents are served.
  const Load loaded = load(remote(server.base(), folder.path() / "not-a-folder" / "cache"));
  EXPECT_EQ(loaded.report.source, CatalogueSource::chosen);
  // The failed cache write shows only here; the source and the rows are those of a normal load.
  EXPECT_FALSE(loaded.report.cache_written);
  EXPECT_EQ(loaded.shown.rows.size(), 1u);
}

}  // namespace
}  // namespace quorvel::catalogue::testing
