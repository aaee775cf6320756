// After a generation the result box tells why it ended as it did, in its
// placeholder and tooltip, while its text stays what the generation wrote; with
// copy_on_success the new link goes to the clipboard, and nothing else does.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>

#include "app/main_window_fixture.h"
#include "app/scripted_replies.h"
#include "app/ui_event_pump.h"
#include "catalogue/interface_columns.h"

namespace quorvel::app {
namespace {

namespace control = catalogue::control;
using testing::LoopbackServer;
using testing::RecordedRequest;
using testing::ScriptedReply;

const QString untouched = QStringLiteral("clipboard left alone");
// Used both as the body of the /huge reply and as the expected box text. The case table keeps just
// its c_str() pointer, so the string must outlive the test.
const std::string huge_body(10'000, 'x');

// Matches the whole target, query included, so "/missing" and "/missing?u=..." both fall through
// to the 404 at the end. That page carries markup on purpose, to show whether the tooltip escapes
// it.
ScriptedReply reply_for(const std::string& target) {
  if (target == "/slow") {
    ScriptedReply slow = testing::ok_reply(R"({"url":"http://127.0.0.1/s/slow"})");
    // Long enough for the context menu test, whose timer fires at 100 ms, to open the menu while
    // this request is still waiting.
    slow.delay_before = std::chrono::milliseconds(400);
    return slow;
  }
  if (target == "/ok") return testing::ok_reply(R"({"code":0,"shortUrl":"http://127.0.0.1/s/ok"})");
  // The link sits one level down, inside data, so a search of the top-level members finds no url.
  if (target == "/nested") return testing::ok_reply(R"({"data":{"url":"http://127.0.0.1/s/deep"}})");
  if (target == "/empty") return testing::ok_reply("");
  if (target == "/raw") return testing::ok_reply("ERROR");
  // The j delimiter is needed because the body contains a parenthesis followed by a quote, which
  // would end a plain raw string early.
  if (target == "/script") return testing::ok_reply(R"j({"shorturl":"javascript:alert(1)"})j");
  if (target == "/hostless") return testing::ok_reply(R"({"url":"http://"})");
  // Declares 40 bytes but sends five, the characters {"sho, which are the two numbers the tooltip
  // is expected to name.
  if (target == "/cut") return {"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"sho"};
  if (target == "/huge") return {testing::http_reply(502, "Bad Gateway", huge_body)};
  return {testing::http_reply(404, "Not Found", "<html><b>no such page</b></html>")};
}

// One generation and what it must leave behind. The parts in tooltip_holds are searched for in
// rich text, so reply text is written there in its escaped form, such as &lt;b&gt; for a tag.
struct OutcomeCase {
  const char* label;
  const char* path;   // on the service; "refused" for a port nobody listens on
  const char* shown;  // what the box holds afterwards
  const char* placeholder;
  const char* mark;  // beside the button; "" when hidden
  std::vector<const char*> tooltip_holds;
  bool copied;  // with copy_on_success set
};

class GenerationOutcomeTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    keep_ui_thread_responsive();
    // The clipboard belongs to the application and outlives a test, so it starts from a known
    // text; finding that text again later shows that nothing was copied over it.
    QGuiApplication::clipboard()->setText(untouched);
  }

  QLineEdit* box() const { return control<QLineEdit>("编辑框2"); }

  // Replaces the list with a single row, selects it and clicks the button. The tests read the box
  // as soon as this returns, so they rely on click() coming back after the generation has ended;
  // timers and network replies are handled inside that call.
  void generate_with(const std::string& method, const std::string& api_path) {
    catalogue::WindowControls& controls = window->controls();
    controls.delete_all_rows(control::interface_list);
    const int row = controls.append_row(control::interface_list);
    controls.write_cell(control::interface_list, row, catalogue::interface_column::name,
                        "\xB2\xE2\xCA\xD4");  // 测试, in GBK
    controls.write_cell(control::interface_list, row, catalogue::interface_column::method, method);
    controls.write_cell(control::interface_list, row, catalogue::interface_column::data_template,
                        "url=$Url$");
    controls.write_cell(control::interface_list, row, catalogue::interface_column::api_path, api_path);
    control<QTableWidget>("超级列表框1")->selectRow(row);
    control<QPushButton>("按钮_生成")->click();
  }

  std::string refused_address() {
    // The server is a temporary, destroyed at the end of this statement, so its port has no
    // listener by the time the address is used. Keeping it in a named variable would leave it
    // listening until the return.
    const int port = LoopbackServer([](const RecordedRequest&) { return ScriptedReply{}; }).port();
    return "http://127.0.0.1:" + std::to_string(port) + "/s";  // closed again
  }

  // The test framework builds a new fixture for each test, so each test gets its own server. It
  // exists before SetUp runs, which makes base_url() usable from the start.
  LoopbackServer service{[](const RecordedRequest& request) { return reply_for(request.target); }};
};

TEST_F(GenerationOutcomeTest, BoxTellsWhyTheGenerationEndedAsItDid) {
  const OutcomeCase cases[] = {
      {"request refused",
       "refused",
       "",
       "711 发送请求失败!",
       "711",
       {"请求失败：711 发送请求失败!", "原因：连接被拒绝", "测试"},
       false},
      {"status outside 2xx",
       "/missing",
       "<html><b>no such page</b></html>",
       "服务返回 404 Not Found",
       "404",
       {"服务返回 404 Not Found", "&lt;b&gt;no such page&lt;/b&gt;"},
       false},
      {"key without a top-level member",
       "/nested",
       "",
       "回复中没有短链",
       "无短链",
       {"回复中没有短链", "“url”",
        "{&quot;data&quot;:{&quot;url&quot;:&quot;http://127.0.0.1/s/deep&quot;}}"},
       false},
      {"empty reply", "/empty", "", "服务的回复是空的", "空回复", {"服务的回复是空的"}, false},
      {"reply cut short",
       "/cut",
       "{\"sho",
       "回复不完整",
       "不完整",
       {"只收到 5 字节，回复声明的长度是 40 字节", "原因：服务器提前关闭了连接", "{&quot;sho"},
       false},
      {"reply without keys",
       "/raw",
       "ERROR",
       "服务的回复不是网址",
       "非网址",
       {"服务的回复不是网址", "测试 · 用时 ", "ERROR"},
       false},
      {"script in place of a link",
       "/script",
       "javascript:alert(1)",
       "服务的回复不是网址",
       "非网址",
       {"服务的回复不是网址", "javascript:alert(1)"},
       false},
      {"web scheme without a host",
       "/hostless",
       "http://",
       "服务的回复不是网址",
       "非网址",
       {"http://"},
       false},
      {"huge error page",
       "/huge",
       huge_body.c_str(),
       "服务返回 502 Bad Gateway",
       "502",
       {"共 10000 个字符"},
       false},
      {"success", "/ok", "http://127.0.0.1/s/ok", "", "", {"测试 · 用时 ", " 秒"}, true},
  };
  // Copying is on for the failures too; otherwise an untouched clipboard would prove nothing about
  // them.
  window->set_copy_on_success(true);
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Reset for each case, so a link copied by one case cannot be mistaken for the result of the
    // next.
    QGuiApplication::clipboard()->setText(untouched);
    const std::string path = c.path;
    generate_with("POST", path == "refused" ? refused_address() : service.base_url() + path);

    EXPECT_EQ(box()->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(box()->placeholderText(), QString::fromUtf8(c.placeholder));
    const QString tooltip = box()->toolTip();
    const auto* mark = control<QLabel>("outcome_mark");
    EXPECT_EQ(mark->text(), QString::fromUtf8(c.mark));
    // isHidden() tells whether the label itself was hidden; isVisible() would also be false for a
    // label that is merely inside a window not yet on screen.
    EXPECT_EQ(mark->isHidden(), *c.mark == '\0');
    EXPECT_EQ(mark->toolTip(), tooltip);
    for (const char* part : c.tooltip_holds) EXPECT_TRUE(tooltip.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(tooltip.contains(QStringLiteral("<b>")));  // markup from the reply is shown, not obeyed
    // The 10,000-character body must be cut to fit this bound, which is why its case looks for the
    // total length in the tooltip rather than for the text.
    EXPECT_LT(tooltip.size(), 2000);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied ? QString::fromUtf8(c.shown) : untouched);
  }
}

// A screen reader reads descriptions, not tooltips; the keyboard reaches the
// box (which Tab passes by) and its tooltip through Ctrl+Shift+L.
TEST_F(GenerationOutcomeTest, FailureIsToldToScreenReadersAndReachedFromTheKeyboard) {
  // Qt reports a focus widget only while a window of the application is active, so the focus check
  // further down depends on this.
  show_active();
  const auto* mark = control<QLabel>("outcome_mark");
  // A success comes first: the mark then has its bare name without a code, and the box description
  // carries the time taken. The refusal afterwards must replace both.
  generate_with("POST", service.base_url() + "/ok");
  EXPECT_EQ(mark->accessibleName(), QString::fromUtf8("生成失败"));
  EXPECT_TRUE(box()->accessibleDescription().contains(QString::fromUtf8("用时")));

  generate_with("POST", refused_address());
  EXPECT_EQ(mark->accessibleName(), QString::fromUtf8("生成失败：711"));
  for (const QString& said : {mark->accessibleDescription(), box()->accessibleDescription()}) {
    EXPECT_TRUE(said.contains(QString::fromUtf8("请求失败：711 发送请求失败!"))) << said.toStdString();
    // Descriptions are read aloud as they stand, so the tags of the rich-text tooltip must not get
    // into them.
    EXPECT_FALSE(said.contains(QLatin1Char('<'))) << said.toStdString();
  }

  // Focus starts in another field and the key goes to the window, so finding focus in the box
  // shows that the shortcut moved it.
  control<QLineEdit>("编辑框1")->setFocus();
  QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), box());
  EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8("发送请求失败")));
  // QTest leaves Ctrl+Shift as the application's modifiers, which would make
  // the next test's row selection a toggle.
  QTest::keyClick(box(), Qt::Key_End);
  // The tooltip is shared by the whole application and would otherwise stay up into the next test.
  QToolTip::hideText();
}

TEST_F(GenerationOutcomeTest, GenerationThatSendsNothingLeavesBoxAndNoteAlone) {
  // A failed generation fills the box, placeholder and tooltip first, so there is something to
  // lose. The encoded address is appended after "?u=", and the server answers that target with its
  // 404 page.
  generate_with("GET", service.base_url() + "/missing?u=");
  const QString placeholder = box()->placeholderText();
  const QString tooltip = box()->toolTip();
  generate_with("PUT", service.base_url() + "/ok");
  EXPECT_EQ(box()->text(), "<html><b>no such page</b></html>");
  EXPECT_EQ(box()->placeholderText(), placeholder);
  EXPECT_EQ(box()->toolTip(), tooltip);
}

TEST_F(GenerationOutcomeTest, ClipboardIsLeftAloneUnlessCopyOnSuccessIsSet) {
  // Off is tried before on with the same reply, so the setting is the one thing that can explain a
  // different clipboard.
  for (bool setting : {false, true}) {
    SCOPED_TRACE(setting);
    window->set_copy_on_success(setting);
    QGuiApplication::clipboard()->setText(untouched);
    generate_with("POST", service.base_url() + "/ok");
    EXPECT_EQ(box()->text(), "http://127.0.0.1/s/ok");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), setting ? "http://127.0.0.1/s/ok" : untouched);
  }
}

// The menu waits for the user without holding the request that runs below it.
TEST_F(GenerationOutcomeTest, ContextMenuOpenedDuringARequestDoesNotHoldIt) {
  show_active();
  // Queued before the click because generate_with() does not return until the request ends. At 100
  // ms the event opens the menu; the reply is due at about 400 ms. A menu that blocked its caller
  // would keep the click from returning until the 3000 ms timer closed it, and the popup checked
  // below would be gone.
  QTimer::singleShot(100, [this] {
    const QPoint at(5, 5);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, box()->mapToGlobal(at));
    QApplication::sendEvent(box(), &click);
  });
  QTimer::singleShot(3000, [] {  // a menu that held the request is closed here, late
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  generate_with("POST", service.base_url() + "/slow");
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  EXPECT_NE(menu, nullptr);  // still open
  EXPECT_EQ(box()->text(), "http://127.0.0.1/s/slow");
  // The popup is closed here so that it does not take the mouse and keyboard input of later tests.
  if (menu) menu->close();
}

}  // namespace
}  // namespace quorvel::app
