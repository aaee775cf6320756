// The real window, its catalogue and a shortening service, all on 127.0.0.1,
// driven the way a user drives it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/main_window/main_window.h"
#include "app/qt_test_application.h"
#include "app/recording_opener.h"
#include "app/run_until_closed.h"
#include "app/scripted_replies.h"
#include "app/ui_event_pump.h"
#include "catalogue/interface_columns.h"
#include "support/loopback_catalogue.h"

namespace quorvel::app {
namespace {

using testing::LoopbackServer;
using testing::RecordedRequest;

TEST(EndToEnd, ChosenInterfaceShortensTheTypedAddress) {
  testing::qt_application();
  keep_ui_thread_responsive();
  // The reply depends on the method, so the link shown at the end tells which interface ran: /t/1
  // for GET, /s/2 for POST.
  LoopbackServer service([](const RecordedRequest& request) {
    const std::string reply = request.method == "GET" ? R"({"tinyurl":"http://127.0.0.1/t/1"})"
                                                      : R"({"code":0,"shortUrl":"http://127.0.0.1/s/2"})";
    return testing::ok_reply(reply);
  });
  // The service has to be listening first, because its base address is written into these rows.
  // The PUT row still counts towards the three listed below.
  testing::LoopbackCatalogue catalogue({
      {"取短链", "GET", "$Url$", service.base_url() + "/get?u="},
      {"缩短", "POST", "long=$Url$&f=json", service.base_url() + "/post"},
      {"坏的", "PUT", "$Url$", service.base_url() + "/put"},
  });
  auto opener = std::make_shared<testing::RecordingOpener>();
  MainWindow window(catalogue.base_address(), opener);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  auto* list = window.findChild<QTableWidget*>(QString::fromUtf8("超级列表框1"));
  // Rows arrive after the window is shown. The row count is asserted before any cell is read,
  // since item() returns null for a missing row.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.catalogue_finished(); }));
  ASSERT_EQ(list->rowCount(), 3);
  EXPECT_EQ(list->item(1, 1)->text(), QString::fromUtf8("缩短"));
  EXPECT_EQ(window.findChild<QLabel*>(QString::fromUtf8("标签_接口数量"))->text(),
            QString::fromUtf8("ZR407已为您添加3个接口"));

  // Mouse events for table cells belong to the viewport, and visualRect() gives its coordinates.
  // Index 1 is the second row, the POST interface.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(1, 1)).center());
  auto* long_address = window.findChild<QLineEdit*>(QString::fromUtf8("编辑框1"));
  QTest::mouseClick(long_address, Qt::LeftButton);
  // Selecting everything first makes the typed address replace whatever the box already holds.
  QTest::keyClick(long_address, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(long_address, "http://127.0.0.1/a b");
  QTest::mouseClick(window.findChild<QPushButton*>(QString::fromUtf8("按钮_生成")), Qt::LeftButton);

  auto* result = window.findChild<QLineEdit*>(QString::fromUtf8("编辑框2"));
  // Nothing waits between the click and this check, so the generation must have finished by the
  // time the click returns.
  EXPECT_EQ(result->text(), "http://127.0.0.1/s/2");
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/post");
  // Every byte of the address is percent-encoded, letters and digits included: "h" becomes %68 and
  // the space %20, so 20 characters become 60. The rest of the template, "long=" and "&f=json",
  // stays as it is.
  EXPECT_EQ(requests[0].body, "long=%68%74%74%70%3A%2F%2F%31%32%37%2E%30%2E%30%2E%31%2F%61%20%62&f=json");

  QTest::mouseDClick(result, Qt::LeftButton);
  EXPECT_EQ(opener->opened, std::vector<std::string>{"http://127.0.0.1/s/2"});
}

// The catalogue download and a generation both hang on a server that never
// answers; closing the window still ends the process, and cleanly.
void close_while_everything_hangs() {
  testing::qt_application();
  keep_ui_thread_responsive();
  LoopbackServer silent([](const RecordedRequest&) { return testing::silence(); });
  auto* window = new MainWindow(silent.base_url() + std::string(testing::catalogue_path));
  // The loader has emptied the list once the index request arrives.
  if (!QTest::qWaitFor([&] { return !silent.requests().empty(); })) std::exit(3);

  // The catalogue never arrives, so the row to generate from is written by hand, with its path on
  // the same silent server.
  catalogue::WindowControls& controls = window->controls();
  const int row = controls.append_row(catalogue::control::interface_list);
  controls.write_cell(catalogue::control::interface_list, row, catalogue::interface_column::method, "POST");
  controls.write_cell(catalogue::control::interface_list, row, catalogue::interface_column::api_path,
                      silent.base_url() + "/s");
  window->findChild<QTableWidget*>(QString::fromUtf8("超级列表框1"))->selectRow(row);
  // Both timers are set before the event loop starts. The click begins a request that gets no
  // answer, and the close at 300 ms can fire only if events are still handled during that wait.
  QTimer::singleShot(0, window,
                     [window] { window->findChild<QPushButton*>(QString::fromUtf8("按钮_生成"))->click(); });
  QTimer::singleShot(300, window, [window] { window->close(); });
  run_until_closed(*window);
}

TEST(EndToEnd, ClosingEndsTheProcessWhileRequestsHang) {
  // The threadsafe style runs the test binary afresh for the child, so it doesn't inherit a forked
  // copy of Qt's state and threads from earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Returning from the function also counts as a failure, so run_until_closed() has to end the
  // process itself with code 0; code 3 means the index request never came.
  EXPECT_EXIT(close_while_everything_hangs(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorvel::app
