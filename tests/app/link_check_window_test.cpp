// The check of each new link in the window: its outcome on the mark beside
// the button and in the tooltips, never in the result box's text; the hops
// window of "查看去向"; "检测服务" on the service list.
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

#include "app/accessible_names.h"
#include "app/history/history_recorder.h"
#include "app/link/hops_window.h"
#include "app/main_window/result_box_actions.h"
#include "app/main_window_fixture.h"
#include "app/scripted_replies.h"
#include "app/ui_event_pump.h"
#include "catalogue/interface_columns.h"
#include "history/history_store.h"
#include "support/temp_folder.h"

namespace quorvel::app {
namespace {

namespace control = catalogue::control;
namespace column = catalogue::interface_column;
using testing::http_reply;
using testing::LoopbackServer;
using testing::RecordedRequest;
using testing::ScriptedReply;

const QString untouched = QStringLiteral("clipboard left alone");
constexpr const char* long_address = "https://example.com/x";

// The length is passed along because a string_view need not end in a null byte.
std::string percent_decoded(std::string_view text) {
  return QByteArray::fromPercentEncoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())))
      .toStdString();
}

std::string host_of(const RecordedRequest& request) {
  const std::size_t at = request.headers.find("Host: ") + 6;
  return request.headers.substr(at, request.headers.find("\r\n", at) - at);
}

ScriptedReply redirect(std::string_view location) {
  return {http_reply(302, "Found", "", "Location: " + std::string(location) + "\r\n")};
}

// POST /KIND with url=ADDRESS answers a short link /go/KIND?to=ADDRESS on this
// server; /go/match leads to the address, /go/slow too after a while,
// /go/elsewhere to another site, /go/page answers a page; /fail answers 500.
ScriptedReply answer(const RecordedRequest& request) {
  const std::string& target = request.target;
  if (target.starts_with("/go/")) {
    // The address travels in the link exactly as it came in the POST body and is decoded here,
    // just before it is used as a redirect target. Only the first "?to=" counts, so an address may
    // contain another one in encoded form.
    const std::string to = percent_decoded(target.substr(target.find("?to=") + 4));
    if (target.starts_with("/go/elsewhere")) return redirect("https://ads.example/");
    if (target.starts_with("/go/page")) return testing::ok_reply("<html>ad</html>");
    ScriptedReply reply = redirect(to);
    if (target.starts_with("/go/slow")) reply.delay_before = std::chrono::milliseconds(600);
    return reply;
  }
  if (target == "/fail") return {http_reply(500, "Internal Server Error", "down")};
  // Must come before the general answer below: the body also holds a url= field, so it would
  // otherwise get a working short link.
  if (request.body.ends_with("&shorturl=taken"))
    return testing::ok_reply(R"({"errorcode":2,"errormessage":"Short URL taken"})");
  const std::size_t start = request.body.find("url=") + 4;
  // Takes the text from url= up to the next &. Without an & the search gives npos, the length
  // becomes huge and substr() stops at the end of the body. For url=A&shorturl=mine_2 the result
  // is A.
  const std::string address = request.body.substr(start, request.body.find('&', start) - start);
  return testing::ok_reply(R"({"shorturl":"http://)" + host_of(request) + "/go" + target + "?to=" + address +
                           "\"}");
}

class LinkCheckWindowTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    keep_ui_thread_responsive();
    QGuiApplication::clipboard()->setText(untouched);
    window->set_link_check(true);
    window->controls().write_text(control::long_address, long_address);
    catalogue::WindowControls& controls = window->controls();
    // The order fixes the row numbers the tests use: 0 match, 1 elsewhere, 2 page, 3 fail, 4 slow.
    // Each kind is also the path on the service, which decides how the link it returns behaves.
    for (const char* kind : {"match", "elsewhere", "page", "fail", "slow"}) {
      const int row = controls.append_row(control::interface_list);
      controls.write_cell(control::interface_list, row, column::name, kind);
      controls.write_cell(control::interface_list, row, column::method, "POST");
      controls.write_cell(control::interface_list, row, column::data_template, "url=$Url$");
      controls.write_cell(control::interface_list, row, column::api_path, service.base_url() + "/" + kind);
    }
  }

  void generate(int row) {
    list()->selectRow(row);
    control<QPushButton>("按钮_生成")->click();
  }

  QLineEdit* box() const { return control<QLineEdit>("编辑框2"); }
  QLabel* mark() const { return control<QLabel>("outcome_mark"); }
  QTableWidget* list() const { return control<QTableWidget>("超级列表框1"); }

  // "自定义短链…" on the button, the name typed into its dialog, and OK.
  void generate_named(int row, const QString& name) {
    list()->selectRow(row);
    QAction* named = control<QPushButton>("按钮_生成")->findChild<QAction*>(QStringLiteral("自定义短链"));
    ASSERT_NE(named, nullptr);
    named->trigger();
    auto* dialog = window->findChild<QDialog*>(QStringLiteral("自定义短链窗口"));
    ASSERT_NE(dialog, nullptr);
    testing::expect_every_control_named(*dialog);
    dialog->findChild<QLineEdit*>(QStringLiteral("编辑框_短链名称"))->setText(name);
    dialog->accept();
  }

  LoopbackServer service{answer};
};

// The mark and the full tooltip text expected for one row of the list, and whether the link should
// reach the clipboard.
struct MarkCase {
  int row;
  const char* mark;
  const char* tooltip;
  bool copied;
};

TEST_F(LinkCheckWindowTest, MarkAndTooltipTellWhereTheLinkLeads) {
  window->set_copy_on_success(true);
  // Copying waits for the check's verdict: a link that leads elsewhere is held back, while one
  // that could not be checked is still copied.
  const MarkCase cases[] = {
      {0, "✓", "已核对：短链指向原地址", true},
      {1, "!", "短链指向其他地址：https://ads.example/", false},
      {2, "?", "未能核对：服务返回页面而非跳转（200）", true},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.mark);
    QGuiApplication::clipboard()->setText(untouched);
    // Emptied so that the wait below is for this row's check; a mark left by the previous case
    // would end it at once.
    mark()->clear();
    generate(c.row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mark()->text().isEmpty(); }, 5000));
    EXPECT_EQ(mark()->text(), QString::fromUtf8(c.mark));
    // A label inside a window that is not on screen never counts as visible, so visibility is
    // asked for only when the window is.
    EXPECT_TRUE(mark()->isVisible() || !window->isVisible());
    EXPECT_EQ(mark()->toolTip(), QString::fromUtf8(c.tooltip));
    // The box tooltip is rich text and holds the sentence in escaped form, while the mark's
    // tooltip is compared as it is.
    EXPECT_TRUE(box()->toolTip().contains(QString::fromUtf8(c.tooltip).toHtmlEscaped()));
    EXPECT_TRUE(box()->text().startsWith(service.base_url().c_str()));  // the link itself, untouched
    EXPECT_EQ(QGuiApplication::clipboard()->text() == box()->text(), c.copied);
  }
}

TEST_F(LinkCheckWindowTest, NewerGenerationMakesAnUnfinishedCheckCountForNothing) {
  generate(4);  // its check waits 600 ms
  // Waits until the slow link is in the box, so its generation is over and what remains unfinished
  // is its check.
  ASSERT_TRUE(QTest::qWaitFor([&] { return box()->text().contains("/go/slow"); }, 5000));
  generate(2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return mark()->text() == QStringLiteral("?"); }, 5000));
  // Longer than the 600 ms the slow link takes to answer. That link leads to the right address, so
  // a late result that still counted would turn the mark into a tick.
  QTest::qWait(900);
  EXPECT_EQ(mark()->text(), QStringLiteral("?"));
}

TEST_F(LinkCheckWindowTest, FailedGenerationIsNotChecked) {
  generate(3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return mark()->text() == QStringLiteral("500"); }, 5000));
  // Leaves time for a check that should not happen; the server's request list then shows whether
  // any short link was followed.
  QTest::qWait(300);
  EXPECT_EQ(mark()->text(), QStringLiteral("500"));
  for (const RecordedRequest& request : service.requests()) EXPECT_FALSE(request.target.starts_with("/go/"));
}

TEST_F(LinkCheckWindowTest, HopsWindowListsTheHopsAndOpensOnlyWhenAsked) {
  // Two hops, both on the loopback service: a redirect, then a page.
  const std::string page = service.base_url() + "/go/page?to=x";
  // The page address has its own ?to=, so it is encoded to stay a single value. The server decodes
  // it once and redirects to it, giving a 302 hop and then a 200.
  const std::string link =
      service.base_url() + "/go/match?to=" + QUrl::toPercentEncoding(page.c_str()).toStdString();
  box()->setText(QString::fromStdString(link));
  // Emits the signal directly, which tests what follows the menu entry without opening the menu.
  emit box()->findChild<ResultBoxActions*>()->hops_requested(box()->text());
  HopsWindow* hops = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (hops = window->findChild<HopsWindow*>()) != nullptr; }));
  auto* table = hops->findChild<QTableWidget*>(QStringLiteral("去向列表"));
  auto* open = hops->findChild<QPushButton*>(QStringLiteral("按钮_打开最终地址"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 2; }, 5000));
  testing::expect_every_control_named(*hops);
  EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("302"));
  // Column 1 holds the status and column 3 where the hop leads, so the first row must name the
  // page that the second row answers for.
  EXPECT_EQ(table->item(0, 3)->text(), QString::fromStdString(page));
  EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("200"));
  ASSERT_TRUE(open->isEnabled());
  EXPECT_TRUE(opener->opened.empty());  // nothing opens by itself
  open->click();
  EXPECT_EQ(opener->opened, std::vector<std::string>{page});

  core::LinkHops international;
  international.hops.push_back({"https://xn--bcher-kva.example/", {200, "", "200 OK", 0}, ""});
  international.end = core::HopsEnd::answer;
  international.final_address = "https://xn--bcher-kva.example/";
  // Results built by hand are shown in the same window and replace the earlier rows, so row 0
  // below is the new hop. The host must appear both readable and in its xn-- form.
  hops->show_hops(international);
  EXPECT_TRUE(
      table->item(0, 2)->text().contains(QString::fromUtf8("bücher.example（xn--bcher-kva.example）")));

  // A hop that failed keeps its numbered message and tells why in the tooltip.
  core::LinkHops failed;
  // No status arrived, so it is 0 and the numbered message takes its place in column 1; the cause
  // is turned into the tooltip's second line.
  failed.hops.push_back(
      {"http://127.0.0.1:9/", {0, "", "712 no answer", 712, http::TransferCause::nothing_received}, ""});
  failed.end = core::HopsEnd::failed;
  hops->show_hops(failed);
  EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("712 no answer"));
  EXPECT_EQ(table->item(0, 1)->toolTip(),
            QString::fromUtf8("712 no answer\n原因：服务器没有回复就关闭了连接"));
}

TEST_F(LinkCheckWindowTest, ServiceCheckFillsTheSpareColumnOfTheSelectedRows) {
  QAction* check = nullptr;
  for (QAction* action : list()->actions())
    if (action->text() == QString::fromUtf8("检测服务")) check = action;
  ASSERT_NE(check, nullptr);
  // In this mode each selectRow() adds to the selection; with single selection only the last row
  // would be checked.
  list()->setSelectionMode(QAbstractItemView::MultiSelection);
  for (int row : {0, 1, 2, 3}) list()->selectRow(row);
  check->trigger();
  // Indexed by row: match is usable, elsewhere is wrong, page cannot be verified and fail gives no
  // link at all.
  const char* words[] = {"可用", "异常", "未核对", "失败"};
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // The cell has no item until a result is written, so the pointer is tested before its
          // text.
          QTableWidgetItem* item = list()->item(row, column::spare);
          return item && item->text() == QString::fromUtf8(words[row]);
        },
        10000));
    EXPECT_FALSE(list()->item(row, column::spare)->toolTip().isEmpty());
  }
  EXPECT_TRUE(list()->item(1, column::spare)->toolTip().contains("https://ads.example/"));
  EXPECT_EQ(list()->item(4, column::spare), nullptr);                         // not selected
  EXPECT_EQ(list()->item(0, column::name)->text(), QStringLiteral("match"));  // rows stay in place
}

TEST_F(LinkCheckWindowTest, CheckOutcomeIsKeptWithTheLinkInTheHistory) {
  testing::TempFolder folder;
  auto store = std::make_shared<history::Store>(folder.path() / "history.sqlite3");
  // Set before generating, so that the link is recorded when it is made and its check has an entry
  // to be written to.
  window->set_history(store);
  generate(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return mark()->text() == QStringLiteral("!"); }, 5000));
  std::optional<std::string> kept;
  // The mark can appear before the outcome is in the file, so the store is read again until the
  // entry has one. There is one generation and so one entry to look at.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        store->for_each([&](const history::Entry& entry) {
          kept = entry.verification;
          return false;
        });
        return kept.has_value();
      },
      5000));
  EXPECT_EQ(*kept, "leads_elsewhere");
}

TEST_F(LinkCheckWindowTest, CustomNameGoesOutThroughTheAliasTextAndARefusalIsTheReason) {
  // Gives row 0 the text that carries a custom name. $Alias$ is replaced by the name typed, so
  // mine_2 makes the request body end in &shorturl=mine_2.
  window->controls().write_request_alias(control::interface_list, 0, "&shorturl=$Alias$");
  generate_named(0, QStringLiteral("mine_2"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return mark()->text() == QString::fromUtf8("✓"); }, 5000));
  // The first request is the one that creates the link; the check's own request to /go/ comes
  // after it.
  EXPECT_TRUE(service.requests().front().body.ends_with("&shorturl=mine_2"));

  // The server refuses this name with a 200 reply holding an error message, so the reason must
  // come from the reply's text and not from its status.
  generate_named(0, QStringLiteral("taken"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return mark()->text() == QString::fromUtf8("拒绝"); }, 5000));
  EXPECT_TRUE(box()->toolTip().contains(QString::fromUtf8("服务拒绝：Short URL taken")));
}

}  // namespace
}  // namespace quorvel::app
