// The history window as a user drives it: paging, the search field, the keys
// and menu entries, and generations of the main window arriving at the top.
#include "app/history/history_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/accessible_names.h"
#include "app/history/history_recorder.h"
#include "app/main_window/main_window.h"
#include "app/qt_test_application.h"
#include "app/recording_opener.h"
#include "app/scripted_replies.h"
#include "app/ui_event_pump.h"
#include "support/loopback_catalogue.h"
#include "support/temp_folder.h"

namespace quorvel::app {
namespace {

history::NewEntry entry(int n, std::string short_link = {}) {
  history::NewEntry made;
  made.time = 1'800'000'000 + n;
  made.long_address = "https://example.com/" + std::to_string(n) + (n % 10 == 0 ? "/Needle" : "");
  made.short_link = short_link.empty() ? "https://s.example/" + std::to_string(n) : short_link;
  made.service = "da.gd";
  made.api_path = "https://da.gd/s?url=";
  made.method = "GET";
  return made;
}

// Answers the next message box with the given button.
void answer_next_question(QMessageBox::StandardButton button, int* asked) {
  // A message box runs its own event loop and blocks the code that opened it, so the click has to
  // be queued beforehand; the zero timer then fires inside that loop. If no box is up at that
  // moment, the answer is used up and the counter stays as it was.
  QTimer::singleShot(0, [button, asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    ++*asked;
    box->button(button)->click();
  });
}

class HistoryWindowTest : public ::testing::Test {
 protected:
  // Widgets need the application object, but the fixture's members are constructed before SetUp.
  // That is why the window is a pointer filled by open() and not a plain member.
  void SetUp() override { testing::qt_application(); }

  // Writes straight to the store, past the recorder, so an open window is not told through it; the
  // tests call this before open(). A failed assertion leaves this helper but does not end the
  // test.
  void add_rows(int count) {
    for (int n = 1; n <= count; ++n) ASSERT_TRUE(store->add(entry(n)).ok());
  }

  // Waits until the window is exposed before giving the table focus, since the view lays out its
  // rows and takes keys once it is on screen. The window has no parent, so the fixture deletes it.
  HistoryWindow& open() {
    window = new HistoryWindow(recorder, opener, nullptr);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    table()->setFocus();
    return *window;
  }

  QTableView* table() const { return window->findChild<QTableView*>(QStringLiteral("历史_列表")); }
  QString status() const { return window->findChild<QLabel*>(QStringLiteral("历史_状态"))->text(); }
  QString cell(int row, int column) const { return table()->model()->index(row, column).data().toString(); }
  void select_rows(std::initializer_list<int> rows) {
    table()->clearSelection();
    // Moves the current row without touching the selection, because some actions work on the
    // current row and others on the selected ones. The first number becomes the current row, so
    // the list must not be empty.
    table()->selectionModel()->setCurrentIndex(table()->model()->index(*rows.begin(), 0),
                                               QItemSelectionModel::NoUpdate);
    // Each row is added to the selection, which is how {0, 1} ends up with both rows; a plain
    // selectRow() could replace the earlier one.
    for (const int row : rows)
      table()->selectionModel()->select(table()->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // Runs before the members are destroyed, so the window goes while the recorder and store still
  // exist. After a test that closed the window the pointer is already null, and deleting null does
  // nothing.
  void TearDown() override { delete window; }

  // Declared first and therefore destroyed last, after the store whose database file lies in it.
  testing::TempFolder folder;
  std::shared_ptr<history::Store> store = std::make_shared<history::Store>(folder.path() / "history.sqlite3");
  HistoryRecorder recorder{store, nullptr};
  std::shared_ptr<testing::RecordingOpener> opener = std::make_shared<testing::RecordingOpener>();
  // Becomes null by itself when the window is destroyed, which the Escape test waits for and
  // TearDown depends on.
  QPointer<HistoryWindow> window;
};

TEST_F(HistoryWindowTest, ShowsTheNewestPageFirstAndFetchesMoreOnScrolling) {
  // 450 must stay above page_size, or the first page would already hold everything and no fetch
  // would be tested.
  add_rows(450);
  open();
  QAbstractItemModel* model = table()->model();
  EXPECT_EQ(model->rowCount(), HistoryTableModel::page_size);
  EXPECT_EQ(cell(0, HistoryTableModel::short_link_column), "https://s.example/450");
  EXPECT_EQ(status(), QString::fromUtf8("共 450 条"));
  testing::expect_every_control_named(*window);
  QStringList titles;
  for (int column = 0; column < model->columnCount(); ++column)
    titles << model->headerData(column, Qt::Horizontal).toString();
  EXPECT_EQ(titles, QString::fromUtf8("时间,短链,长链,服务").split(','));

  // Scrolling to the end makes the view ask the model for more rows, and processing events lets
  // that happen. Ten steps are the limit, so a model that stops fetching fails the check below
  // instead of looping forever.
  for (int step = 0; step < 10 && model->rowCount() < 450; ++step) {
    table()->scrollToBottom();
    QApplication::processEvents();
  }
  EXPECT_EQ(model->rowCount(), 450);
  EXPECT_EQ(cell(449, HistoryTableModel::long_address_column), "https://example.com/1");
}

TEST_F(HistoryWindowTest, HopsEntryAsksWhereTheCurrentLinkLeads) {
  add_rows(3);
  open();
  QStringList asked;
  QObject::connect(window, &HistoryWindow::hops_requested, [&](const QString& link) { asked << link; });
  // Three entries shown newest first are 3, 2, 1, so row 1 is entry 2 and its link ends in /2.
  select_rows({1});
  for (QAction* action : table()->actions())
    if (action->text() == QString::fromUtf8("查看去向")) action->trigger();
  EXPECT_EQ(asked, QStringList{"https://s.example/2"});
  EXPECT_TRUE(opener->opened.empty());
}

// The short link's tooltip tells what its check found; the text shown stays the link.
TEST_F(HistoryWindowTest, AShortLinksTooltipTellsItsCheck) {
  // The first column is the stored check word, the second what it adds below the link in the
  // tooltip. With nothing stored the tooltip must be the link alone, since the comparison is for
  // equality.
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {std::nullopt, ""},
      {"matches", "\n已核对：短链指向原地址"},
      {"leads_elsewhere", "\n短链指向其他地址"},
      {"cannot_tell", "\n未能核对"},
  };
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    history::NewEntry made = entry(static_cast<int>(n) + 1);
    made.verification = cases[n].first;
    ASSERT_TRUE(store->add(made).ok());
  }
  open();
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    // The four entries are shown in reverse order of adding: case 0 is entry 1 and sits in row 3,
    // case 3 is entry 4 and sits in row 0.
    const int row = static_cast<int>(std::size(cases) - 1 - n);  // newest first
    const QModelIndex link = table()->model()->index(row, HistoryTableModel::short_link_column);
    const QString expected = QStringLiteral("https://s.example/%1").arg(n + 1);
    EXPECT_EQ(link.data().toString(), expected);
    EXPECT_EQ(link.data(Qt::ToolTipRole).toString(), expected + QString::fromUtf8(cases[n].second));
  }
}

TEST_F(HistoryWindowTest, SearchFiltersAfterAShortPause) {
  add_rows(50);
  open();
  auto* search = window->findChild<QLineEdit*>(QStringLiteral("历史_搜索"));
  // Typed in lower case while the stored addresses say Needle, so the search must ignore case. Of
  // 50 entries, numbers 10, 20, 30, 40 and 50 match.
  QTest::keyClicks(search, "needle");
  EXPECT_EQ(table()->model()->rowCount(), 50);  // nothing yet while typing
  ASSERT_TRUE(QTest::qWaitFor([&] { return table()->model()->rowCount() == 5; }));
  EXPECT_EQ(cell(0, HistoryTableModel::long_address_column), "https://example.com/50/Needle");
  EXPECT_EQ(status(), QString::fromUtf8("找到 5 条"));
}

TEST_F(HistoryWindowTest, KeysCopyOpenAndDelete) {
  // Has the same time as the entry(1) that add_rows() stores next, but was added earlier, so it
  // comes last: rows 0 to 3 are entries 3, 2, 1 and this one.
  store->add(entry(1, "ftp://s.example/not-web"));
  add_rows(3);
  open();
  select_rows({0});
  QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "https://s.example/3");
  QTest::keyClick(table(), Qt::Key_Return);
  EXPECT_EQ(opener->opened, std::vector<std::string>{"https://s.example/3"});
  select_rows({3});
  QTest::keyClick(table(), Qt::Key_Return);  // only http and https are opened
  EXPECT_EQ(opener->opened.size(), 1u);

  int asked = 0;
  select_rows({0});
  // No answer is queued here, so a question would leave its modal box waiting. The row deleted is
  // entry 3, and three of the four entries remain.
  QTest::keyClick(table(), Qt::Key_Delete);  // one row: no question
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(store->count().value, 3);

  // Rows 0 and 1 are now entries 2 and 1; once they are gone only the ftp entry is left.
  select_rows({0, 1});
  answer_next_question(QMessageBox::Yes, &asked);
  QTest::keyClick(table(), Qt::Key_Delete);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(store->count().value, 1);
  EXPECT_EQ(table()->model()->rowCount(), 1);
  EXPECT_EQ(status(), QString::fromUtf8("共 1 条"));
}

TEST_F(HistoryWindowTest, DoubleClickOpensAndEscapeCloses) {
  add_rows(2);
  open();
  const QRect second = table()->visualRect(table()->model()->index(1, 1));
  // Item views take mouse input on their viewport, and visualRect() is in viewport coordinates.
  // The plain click presses the row first, as a user's double click would.
  QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, second.center());
  QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(opener->opened, std::vector<std::string>{"https://s.example/1"});
  QTest::keyClick(table(), Qt::Key_Escape);
  // The window is destroyed some time after the key is handled, so the test polls the pointer
  // instead of checking it once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
}

TEST_F(HistoryWindowTest, ALinkRecordedWhileOpenAppearsAtTheTop) {
  add_rows(2);
  open();
  // The returned handle is what later ties the check's result to this entry. The row itself shows
  // up once events are processed, hence the wait.
  const RecordedLink link = recorder.record(entry(99));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return cell(0, HistoryTableModel::short_link_column) == "https://s.example/99"; }));
  EXPECT_EQ(status(), QString::fromUtf8("共 3 条"));

  // Its check, written later, reaches the row on screen without a reload.
  recorder.set_verification(link, "leads_elsewhere");
  // A plain model index is good only while the rows stay put, so reading it on each poll also
  // depends on the model updating the row in place.
  const QModelIndex shown = table()->model()->index(0, HistoryTableModel::short_link_column);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return shown.data(Qt::ToolTipRole).toString() ==
           QString::fromUtf8("https://s.example/99\n短链指向其他地址");
  }));
}

TEST_F(HistoryWindowTest, ClearingAsksFirst) {
  add_rows(3);
  open();
  int asked = 0;
  QAction* clear = nullptr;
  for (QAction* action : table()->actions())
    if (action->text() == QString::fromUtf8("清空历史")) clear = action;
  ASSERT_NE(clear, nullptr);
  // The answer must be queued before trigger(), which does not return until the box is closed. The
  // No round leaves three entries, so the Yes round has something to clear.
  answer_next_question(QMessageBox::No, &asked);
  clear->trigger();
  EXPECT_EQ(store->count().value, 3);
  answer_next_question(QMessageBox::Yes, &asked);
  clear->trigger();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(store->count().value, 0);
  EXPECT_EQ(table()->model()->rowCount(), 0);
}

TEST_F(HistoryWindowTest, AFileMovedAsideIsToldInTheStatusLine) {
  // Overwrites the database path before this test makes its first call on the store, so that call
  // meets a file it cannot read as a database.
  testing::write_file(folder.path() / "history.sqlite3", "not a database at all");
  recorder.record(entry(1));
  // Recording finishes in the background. Waiting here makes sure the bad file has been dealt with
  // and the entry written before the window reads the store.
  recorder.wait_until_written();
  open();
  EXPECT_TRUE(status().contains("history.sqlite3.damaged-")) << status().toStdString();
  // The entry that ran into the bad file is not lost: it is the one row counted in the new file.
  EXPECT_TRUE(status().startsWith(QString::fromUtf8("共 1 条")));
}

TEST(HistoryWindowOff, SaysSoAndOpensNoFile) {
  testing::qt_application();
  testing::TempFolder folder;
  // The false switches the history off. The window must then cope without rows, and even opening
  // it must not create the database file.
  HistoryRecorder recorder(std::make_shared<history::Store>(folder.path() / "history.sqlite3", false),
                           nullptr);
  HistoryWindow window(recorder, std::make_shared<testing::RecordingOpener>(), nullptr);
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("历史_状态"))->text(),
            QString::fromUtf8("历史记录已关闭"));
  EXPECT_EQ(window.model().rowCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "history.sqlite3"));
}

TEST(MainWindowHistory, AGenerationWithAShortLinkIsKeptAndShownAtTheTop) {
  testing::qt_application();
  keep_ui_thread_responsive();
  testing::LoopbackServer service([](const testing::RecordedRequest& request) {
    // "fail", as the interface encodes every byte.
    if (request.target.ends_with("%66%61%69%6C")) {
      testing::ScriptedReply refused;
      refused.bytes = testing::http_reply(500, "Internal Server Error", "no");
      return refused;
    }
    return testing::ok_reply("http://127.0.0.1/s/1");
  });
  testing::LoopbackCatalogue catalogue({{"缩短", "GET", "$Url$", service.base_url() + "/get?u="}});
  testing::TempFolder folder;
  auto store = std::make_shared<history::Store>(folder.path() / "history.sqlite3");
  MainWindow window(catalogue.base_address(), std::make_shared<testing::RecordingOpener>());
  window.set_history(store);
  window.show();
  // The service list is filled from the loopback catalogue after the window is shown, so there is
  // no row to select until this has finished.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.catalogue_finished(); }));
  auto* list = window.findChild<QTableWidget*>(QString::fromUtf8("超级列表框1"));
  ASSERT_EQ(list->rowCount(), 1);
  list->selectRow(0);

  // The history window is opened while still empty, so a row seen later must have arrived from the
  // generation and not from a first load.
  QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
  ASSERT_NE(window.history_window(), nullptr);
  auto* table = window.history_window()->findChild<QTableView*>(QStringLiteral("历史_列表"));
  EXPECT_EQ(table->model()->rowCount(), 0);

  auto* long_address = window.findChild<QLineEdit*>(QString::fromUtf8("编辑框1"));
  auto* generate = window.findChild<QPushButton*>(QString::fromUtf8("按钮_生成"));
  std::size_t sent = 0;
  // The failing address goes first. If failures were kept, the store would hold two entries at the
  // end, and the final count of 1 would not hold.
  for (const char* address : {"http://127.0.0.1/fail", "http://127.0.0.1/长"}) {
    long_address->setText(QString::fromUtf8(address));
    generate->click();
    // The server's list keeps growing, so the first click is waited for as one request and the
    // second as two.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests().size() == sent + 1; }));
    ++sent;
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() == 1; })) << store->count().value;
  EXPECT_EQ(table->model()->index(0, HistoryTableModel::short_link_column).data().toString(),
            "http://127.0.0.1/s/1");
  // The address is kept as it was typed, 长 included, although it went out percent-encoded.
  EXPECT_EQ(table->model()->index(0, HistoryTableModel::long_address_column).data().toString(),
            QString::fromUtf8("http://127.0.0.1/长"));
  EXPECT_EQ(table->model()->index(0, HistoryTableModel::service_column).data().toString(),
            QString::fromUtf8("缩短"));
  EXPECT_EQ(store->count().value, 1);  // the reply that was no link is not kept
}

}  // namespace
}  // namespace quorvel::app
