// The batch window as a user drives it: the entries that open it, a text with
// links in Chinese sentences through a loopback service, cancelling, files
// in GBK, and more links than a batch holds.
#include "app/batch/batch_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <atomic>
#include <thread>

#include "app/batch/batch_services.h"
#include "app/batch/batch_table_model.h"
#include "app/history/history_recorder.h"
#include "app/main_window_fixture.h"
#include "support/fake_window_controls.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace quorvel::app {
namespace {

using namespace std::chrono_literals;

// GET /s?u=ADDRESS answers a short link numbered in arrival order; an address
// holding "fail" gets a 500, one holding "slow" waits 300 ms first.
class NumberingService {
 public:
  // The handler works on requests_, which is declared before server_: the counter exists before
  // the server can take a request and outlives it on the way down.
  NumberingService()
      : server_([this](const testing::RecordedRequest& request) {
          // Taken before any delay, so the number follows arrival and not the order of the
          // answers. A failing address uses up a number too.
          const int number = ++requests_;
          // The words are looked for in the decoded target, so percent-encoding in the address
          // cannot hide them.
          const std::string address =
              QByteArray::fromPercentEncoding(QByteArray::fromStdString(request.target)).toStdString();
          testing::ScriptedReply reply;
          if (address.find("slow") != std::string::npos) std::this_thread::sleep_for(300ms);
          reply.bytes =
              address.find("fail") != std::string::npos
                  ? testing::http_reply(500, "Internal Server Error", "{}")
                  : testing::http_reply(
                        200, "OK", R"({"shorturl":"https://s.example/)" + std::to_string(number) + "\"}");
          return reply;
        }) {}

  // The template is the bare address, so a GET appends it to the path ending in "u=".
  BatchService service() const {
    BatchService service;
    service.request = {"GET", "$Url$", server_.base_url() + "/s?u=", "UTF-8"};
    service.name = "numbering";
    service.method = "GET";
    service.api_path = server_.base_url() + "/s?u=";
    return service;
  }
  int requests() const { return requests_; }

 private:
  // Atomic because the server's handler counts while the test reads the number through requests().
  std::atomic<int> requests_{0};
  testing::LoopbackServer server_;
};

// Verification is off, so requests() counts shortenings alone and the made-up s.example links are
// not looked up.
core::BatchOptions unchecked(int parallel = 4) {
  core::BatchOptions options;
  options.verify = false;
  options.parallel = parallel;
  return options;
}

class BatchWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::qt_application(); }

  BatchWindow* open(core::BatchOptions options = unchecked(), QPointer<HistoryRecorder> history = {}) {
    window = new BatchWindow({service.service()}, 0, options, history, nullptr);
    window->show();
    return window;
  }
  QPlainTextEdit* text_box() const {
    return window->findChild<QPlainTextEdit*>(QString::fromUtf8("编辑框_批量文本"));
  }
  QString status() const { return window->findChild<QLabel*>(QString::fromUtf8("标签_状态"))->text(); }
  // False when the batch still runs after 20 seconds; the wait keeps the event loop going, so the
  // window can take in its results.
  bool run_to_end() {
    return QTest::qWaitFor([this] { return !window->running(); }, 20000);
  }

  NumberingService service;
  // A QPointer, so TearDown's delete does nothing when a test stopped before open().
  QPointer<BatchWindow> window;

  // Runs before the fixture's members are destroyed, so the window is gone before the service it
  // sends to.
  void TearDown() override { delete window; }
};

// Four links in the text, three of them distinct: rows 0 and 2 hold the same address, row 1 fails
// and row 3 has a query. Rows count every occurrence, requests only distinct addresses.
TEST_F(BatchWindowTest, LinksInChineseSentencesAreReplacedAndEveryOtherByteKept) {
  const testing::TempFolder folder;
  auto store = std::make_shared<history::Store>(folder.path() / "history.sqlite3");
  auto* recorder = new HistoryRecorder(store, nullptr);
  open(unchecked(), recorder);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_EQ(QApplication::focusWidget(), text_box());

  // Each link touches full-width punctuation or a space. The comma, bracket and exclamation mark
  // must stay outside the address, while the Chinese character in the path belongs to it.
  const QString text = QString::fromUtf8(
      "今天的链接：https://a.example/一，还有（https://b.example/fail）。\n"
      "最后 https://a.example/一 与 https://c.example/x?y=1！");
  text_box()->setPlainText(text);
  QTest::keyClick(text_box(), Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(window->running());
  ASSERT_TRUE(run_to_end());

  const BatchTableModel& table = window->table();
  ASSERT_EQ(table.rowCount(), 4);
  EXPECT_EQ(table.long_address(1), QStringLiteral("https://b.example/fail"));
  EXPECT_FALSE(table.result(0).short_link.isEmpty());
  EXPECT_EQ(table.result(2).short_link, table.result(0).short_link);  // sent once
  EXPECT_TRUE(table.result(1).short_link.isEmpty());
  EXPECT_FALSE(table.result(1).reason.isEmpty());
  // Four rows less the repeated address; the failing one is asked for once and not tried again.
  EXPECT_EQ(service.requests(), 3);

  // The first address appears twice and so does %1. The failed address stays in the text as it was
  // written.
  const QString expected =
      QString::fromUtf8("今天的链接：%1，还有（https://b.example/fail）。\n最后 %1 与 %2！")
          .arg(table.result(0).short_link, table.result(3).short_link);
  EXPECT_EQ(window->replaced_text(), expected);
  // One line for each row that has a link, repeats included. Row 1 failed and leaves no blank
  // line.
  EXPECT_EQ(window->short_links(), table.result(0).short_link + "\n" + table.result(0).short_link + "\n" +
                                       table.result(3).short_link);
  window->findChild<QPushButton*>(QString::fromUtf8("按钮_复制替换后的文本"))->click();
  EXPECT_EQ(QApplication::clipboard()->text(), expected);

  const std::string csv = window->csv_text();
  // The check column is empty because verification is off, the error column because the row
  // succeeded; hence the two bare commas before the line end.
  EXPECT_TRUE(csv.starts_with("long,short,check,error\r\nhttps://a.example/一," +
                              table.result(0).short_link.toStdString() + ",,\r\n"))
      << csv;
  // The status counts rows, not requests: rows 0, 2 and 3 have links, which makes three although
  // only two were created.
  EXPECT_NE(status().indexOf(QString::fromUtf8("3 个短链，1 个失败")), -1) << status().toStdString();

  // Entries may still be waiting to be written when the batch ends, so the count is read only
  // after the recorder has caught up.
  recorder->wait_until_written();
  const auto kept = store->count();
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept.value, 2);  // each link made once, the failure not at all
  delete recorder;
}

// One request at a time, each held for 300 ms, leaves most of the six links unsent when the button
// is clicked.
TEST_F(BatchWindowTest, CancelKeepsWhatFinishedAndSendsNoMore) {
  open(unchecked(1));
  QString text;
  for (int i = 0; i < 6; ++i) text += QStringLiteral("https://a.example/slow/%1\n").arg(i);
  text_box()->setPlainText(text);
  ASSERT_TRUE(window->start());
  // Waiting for the first result puts the cancel in the middle of the run: something has finished
  // and something is left to stop.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window->table().result(0).short_link.isEmpty(); }, 10000));
  window->findChild<QPushButton*>(QString::fromUtf8("按钮_取消"))->click();
  ASSERT_TRUE(run_to_end());
  // How many went out depends on timing, so the checks below go by the service's own count. If two
  // were sent, rows 0 and 1 have links and four original addresses remain in the text.
  const int sent = service.requests();
  EXPECT_LT(sent, 6);
  for (int row = 0; row < sent; ++row) EXPECT_FALSE(window->table().result(row).short_link.isEmpty()) << row;
  // The last row is certain to be unsent, since fewer than six requests went out.
  EXPECT_EQ(window->table().result(5).reason, QString::fromUtf8("已取消，未发送"));
  EXPECT_EQ(window->replaced_text().count(QStringLiteral("https://a.example/slow/")), 6 - sent);
}

// One request at a time fixes the numbering, so the first address gets link 1 and the second link
// 2. The slow answers leave time to type while the batch runs.
TEST_F(BatchWindowTest, TheTextIsKeptFromEditsWhileABatchRuns) {
  open(unchecked(1));
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  const QString text = QStringLiteral("https://a.example/slow/1 https://a.example/slow/2");
  text_box()->setPlainText(text);
  QTest::keyClick(text_box(), Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(window->running());
  EXPECT_EQ(QApplication::focusWidget(), window->findChild<QTableView*>(QString::fromUtf8("表格_链接")));
  // The key goes straight to the text box, whatever has the focus, so this shows that the box
  // itself refuses the edit.
  QTest::keyClicks(text_box(), QStringLiteral("x"));
  EXPECT_EQ(text_box()->toPlainText().toStdString(), text.toStdString());

  ASSERT_TRUE(run_to_end());
  QTest::keyClicks(text_box(), QStringLiteral("x"));
  EXPECT_NE(text_box()->toPlainText(), text);
  // The "x" typed after the run is not in the result: the replaced text is built from the text the
  // batch ran on.
  EXPECT_EQ(window->replaced_text(), QStringLiteral("https://s.example/1 https://s.example/2"));
}

TEST_F(BatchWindowTest, MoreLinksThanABatchHoldsSendNothing) {
  open();
  QString text;
  // The <= makes one address more than the limit, and the number in each keeps them distinct, so
  // merging repeats cannot bring the count back under it.
  for (std::size_t i = 0; i <= core::most_batch_addresses; ++i)
    text += QStringLiteral("https://a.example/%1 ").arg(i);
  text_box()->setPlainText(text);
  EXPECT_FALSE(window->start());
  EXPECT_EQ(service.requests(), 0);
  EXPECT_NE(status().indexOf(QString::fromUtf8("一次最多 10000 个")), -1) << status().toStdString();
}

TEST_F(BatchWindowTest, FilesInUtf8OrGbkOpenAsTheirText) {
  open();
  const testing::TempFolder folder;
  // These bytes are not valid UTF-8: D6 opens a two-byte sequence that D0 cannot continue. That is
  // what tells this file from the next one.
  testing::write_file(folder.path() / "gbk.txt", "\xD6\xD0\xCE\xC4 https://a.example/");  // 中文 in GBK
  testing::write_file(folder.path() / "utf8.md", "中文 https://b.example/");
  ASSERT_TRUE(window->open_file(folder.path() / "gbk.txt"));
  EXPECT_EQ(text_box()->toPlainText(), QString::fromUtf8("中文 https://a.example/"));
  ASSERT_TRUE(window->open_file(folder.path() / "utf8.md"));
  EXPECT_EQ(text_box()->toPlainText(), QString::fromUtf8("中文 https://b.example/"));
  EXPECT_FALSE(window->open_file(folder.path() / "missing.txt"));

  // A file's own line ends come back in the replaced text.
  testing::write_file(folder.path() / "crlf.txt", "一\r\nhttps://c.example/\r\n二\r\n");
  // The text box hands out its lines with a bare \n, so the \r\n expected below has to be restored
  // from what the file used.
  ASSERT_TRUE(window->open_file(folder.path() / "crlf.txt"));
  ASSERT_TRUE(window->start());
  ASSERT_TRUE(run_to_end());
  // Link number 1, because the files opened earlier in this test were never started as a batch.
  EXPECT_EQ(window->replaced_text(), QString::fromUtf8("一\r\nhttps://s.example/1\r\n二\r\n"));
}

// Needs no window: the rows come from fake controls, and the second one shows that method and
// template are carried over with the name.
TEST(BatchServices, EveryRowOfTheInterfaceListInItsOrder) {
  testing::FakeWindowControls controls;
  namespace column = catalogue::interface_column;
  controls.add_row({{column::name, "one"},
                    {column::method, "GET"},
                    {column::api_path, "https://one/?u="},
                    {column::data_template, "$Url$"}});
  controls.add_row({{column::name, "two"},
                    {column::method, "POST"},
                    {column::api_path, "https://two/"},
                    {column::data_template, "url=$Url$"}});
  const std::vector<BatchService> services = list_services(controls, {});
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(services[1].name, "two");
  EXPECT_EQ(services[1].request.method.str(), "POST");
  EXPECT_EQ(services[1].request.data_template.str(), "url=$Url$");
}

class BatchEntryTest : public testing::MainWindowFixture {};

TEST_F(BatchEntryTest, CtrlBInTheGenerateMenuAndTheMenuBarOpensTheWindow) {
  auto* generate = control<QPushButton>("按钮_生成");
  // Found by object name, which differs from the visible text: that one ends in an ellipsis.
  QAction* entry = window->findChild<QAction*>(QString::fromUtf8("批量生成"));
  ASSERT_NE(entry, nullptr);
  // The button and the menu bar must share this one action. Two actions with the same shortcut in
  // a window would make Qt treat the key as ambiguous and trigger neither.
  EXPECT_TRUE(generate->actions().contains(entry));
  EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
  EXPECT_EQ(entry->text(), QString::fromUtf8("批量生成…"));
  bool in_menu_bar = false;
  for (QAction* menu : window->menuBar()->actions())
    if (menu->menu() && menu->menu()->actions().contains(entry)) in_menu_bar = true;
  EXPECT_TRUE(in_menu_bar);

  // A window shortcut only fires in the active window, so the window has to be shown and active
  // before the key is sent.
  show_active();
  QTest::keyClick(window.get(), Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return window->batch_window() != nullptr; }));
  EXPECT_TRUE(window->batch_window()->isVisible());
}

}  // namespace
}  // namespace quorvel::app
