// The window shows that a generation waits for its reply, also when a second
// click nests another generation inside the first, and only until the
// outermost one ends.
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "app/main_window_fixture.h"
#include "app/scripted_replies.h"
#include "app/ui_event_pump.h"
#include "catalogue/interface_columns.h"

namespace quorvel::app {
namespace {

namespace control = catalogue::control;
using namespace std::chrono_literals;

// A snapshot by value, so what was seen in the middle of a generation can be checked after it has
// ended.
struct Look {
  bool bar_shown;
  bool busy_cursor;
  bool button_enabled;
};

class BusyIndicatorTest : public testing::MainWindowFixture {
 protected:
  Look look() const {
    // A widget without a cursor of its own reports the inherited one, so the attribute is checked
    // too: it tells that the cursor was set on this window.
    return {control<QProgressBar>("busy_indicator")->isVisible(),
            window->cursor().shape() == Qt::BusyCursor && window->testAttribute(Qt::WA_SetCursor),
            button()->isEnabled()};
  }
  QPushButton* button() const { return control<QPushButton>("按钮_生成"); }

  void add_selected_row(const std::string& api_path) {
    catalogue::WindowControls& controls = window->controls();
    const int row = controls.append_row(control::interface_list);
    controls.write_cell(control::interface_list, row, catalogue::interface_column::method, "GET");
    controls.write_cell(control::interface_list, row, catalogue::interface_column::api_path, api_path);
    control<QTableWidget>("超级列表框1")->selectRow(row);
  }
};

TEST_F(BusyIndicatorTest, ShownFromTheFirstClickUntilTheOutermostGenerationEnds) {
  // The timer below has to fire while the first click still waits for its reply.
  keep_ui_thread_responsive();
  // The first request is answered late, the nested second one early.
  testing::LoopbackServer service([](const testing::RecordedRequest& request) {
    testing::ScriptedReply reply =
        testing::ok_reply(R"({"url":"http://127.0.0.1/s/)" + request.target.substr(1) + "\"}");
    // The nested click comes at about 300 ms and is answered near 400 ms, while the first reply is
    // due after 1200 ms. The second look therefore falls well inside the outer wait.
    reply.delay_before = request.target == "/first" ? 1200ms : 100ms;
    return reply;
  });
  add_selected_row(service.base_url() + "/first");
  show_active();
  EXPECT_FALSE(look().bar_shown);

  std::vector<std::pair<const char*, Look>> seen;
  // Fires inside the mouseClick below, which returns only when the outer generation has ended; the
  // captured locals are still alive then.
  QTimer::singleShot(300, [&] {
    seen.emplace_back("first request under way", look());
    // The first request is already out, so changing the row's path redirects only the nested
    // generation.
    window->controls().write_cell(control::interface_list, 0, catalogue::interface_column::api_path,
                                  service.base_url() + "/second");
    QTest::mouseClick(button(), Qt::LeftButton);  // runs the nested generation to its end
    seen.emplace_back("nested generation ended", look());
  });
  QTest::mouseClick(button(), Qt::LeftButton);

  // Two entries prove that the timer ran during the outer click; without this the loop could pass
  // over nothing.
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& [moment, shown] : seen) {
    SCOPED_TRACE(moment);
    EXPECT_TRUE(shown.bar_shown);
    EXPECT_TRUE(shown.busy_cursor);
    // The button stays enabled during the wait, which is what lets the second click through.
    EXPECT_TRUE(shown.button_enabled);
  }
  EXPECT_EQ(service.requests().size(), 2u);
  // The outer generation finishes last, so its link replaces the nested one's.
  EXPECT_EQ(window->controls().read_text(control::short_link), "http://127.0.0.1/s/first");
  const Look after = look();
  EXPECT_FALSE(after.bar_shown);
  EXPECT_FALSE(after.busy_cursor);
}

TEST_F(BusyIndicatorTest, BarSitsBesideTheButtonWithinTheLeftColumn) {
  show_active();
  const QRect bar = control<QProgressBar>("busy_indicator")->geometry();
  const QRect near_button = button()->geometry();
  // QRect::right() is the last column inside the rectangle, so a strictly greater left edge means
  // the two do not overlap.
  EXPECT_GT(bar.left(), near_button.right());
  EXPECT_LE(bar.right(), control<QWidget>("编辑框2")->geometry().right());
  EXPECT_GE(bar.top(), near_button.top());
  EXPECT_LE(bar.bottom(), near_button.bottom());
}

}  // namespace
}  // namespace quorvel::app
