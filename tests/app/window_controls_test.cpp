/*
 * Drives QtWindowControls against real Qt widgets found by object name and compares what the calls
 * return with what the widgets hold. Each test gets a fresh window from the fixture and points a
 * QtWindowControls of its own at it. Text crosses the interface as GBK bytes while the widgets
 * hold Unicode. Two tests call from a std::thread, and there the test's own thread has to keep
 * processing events until the worker is done.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

#include "app/main_window/qt_window_controls.h"
#include "app/qt_test_application.h"

namespace quorvel::app {
namespace {

namespace control = catalogue::control;

// A bare window holding one control of each kind under the main window's names.
class WindowControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs the application object before the first QWidget is constructed.
    testing::qt_application();
    window = std::make_unique<QWidget>();
    make<QLineEdit>(control::long_address);
    make<QLabel>(control::interface_count);
    list = make<QTableWidget>(control::interface_list);
    // Eight columns make 7 the last valid index, which the cell tests below rely on.
    list->setColumnCount(8);
  }

  template <typename Control>
  Control* make(std::string_view name) {
    // The window owns the widget as its Qt parent, so pointers such as list dangle once window is
    // reset.
    auto* widget = new Control(window.get());
    widget->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    return widget;
  }

  std::unique_ptr<QWidget> window;
  QTableWidget* list = nullptr;
};

TEST_F(WindowControlsTest, TextsCrossAsGbk) {
  QtWindowControls controls(window.get());
  controls.write_text(control::long_address, "\xD6\xD0 ab");
  EXPECT_EQ(window->findChild<QLineEdit*>()->text(), QString::fromUtf8("中 ab"));

  // The euro sign must come back as the single byte 0x80. The emoji has no GBK form and becomes
  // one question mark, although it takes two UTF-16 units.
  window->findChild<QLineEdit*>()->setText(QString::fromUtf8("€ 😀"));
  EXPECT_EQ(controls.read_text(control::long_address), "\x80 ?");

  controls.write_text(control::window, "caption");
  EXPECT_EQ(controls.read_text(control::window), "caption");
  EXPECT_EQ(controls.read_text("no such control"), "");
}

TEST_F(WindowControlsTest, EditBoxKeepsTheStartOfAHugeText) {
  QtWindowControls controls(window.get());
  const auto* edit = window->findChild<QLineEdit*>();
  // The two-byte character sits behind 100 MiB of x, far past maxLength, so none of it may show up
  // in the box.
  const std::string huge = std::string(100u << 20, 'x') + "\xD6\xD0";
  controls.write_text(control::long_address, huge);
  EXPECT_EQ(edit->text(), QString(edit->maxLength(), 'x'));
}

TEST_F(WindowControlsTest, CellsOutsideTheListReadEmptyAndIgnoreWrites) {
  QtWindowControls controls(window.get());
  EXPECT_EQ(controls.append_row(control::interface_list), 0);
  controls.write_cell(control::interface_list, 0, 7, "last");
  // With one row and columns 0 to 7, each pair lies just one step outside the list.
  for (auto [row, column] : {std::pair{1, 0}, {-1, 0}, {0, 8}, {0, -1}}) {
    controls.write_cell(control::interface_list, row, column, "x");
    EXPECT_EQ(controls.cell_text(control::interface_list, row, column), "") << row << "," << column;
  }
  EXPECT_EQ(controls.cell_text(control::interface_list, 0, 7), "last");
  EXPECT_EQ(list->rowCount(), 1);
}

TEST_F(WindowControlsTest, WritesFromAnotherThreadRunOnTheUiThreadWhileTheCallerWaits) {
  QtWindowControls controls(window.get());
  std::vector<QThread*> inserting_threads;
  // A direct connection runs the lambda in whichever thread inserts the row. A queued one would
  // run in the list's thread and prove nothing.
  QObject::connect(
      list->model(), &QAbstractItemModel::rowsInserted, list,
      [&] { inserting_threads.push_back(QThread::currentThread()); }, Qt::DirectConnection);

  std::atomic<bool> done = false;
  // These plain variables are written by the worker and read only after join, so they need no
  // lock.
  int row = -1;
  text::Text read_back;
  std::thread worker([&] {
    controls.delete_all_rows(control::interface_list);
    row = controls.append_row(control::interface_list);
    controls.write_cell(control::interface_list, row, 1, "name");
    read_back = controls.cell_text(control::interface_list, row, 1);
    controls.write_text(control::interface_count, "counted");
    done = true;
  });
  // qWaitFor processes events while it polls. Joining at once would block the UI thread that the
  // worker's calls are waiting for.
  const bool finished = QTest::qWaitFor([&] { return done.load(); });
  worker.join();

  ASSERT_TRUE(finished);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(read_back, "name");
  EXPECT_EQ(window->findChild<QLabel*>()->text(), "counted");
  EXPECT_EQ(inserting_threads, std::vector<QThread*>{QThread::currentThread()});
}

TEST_F(WindowControlsTest, CallsAfterTheWindowIsGoneDoNothing) {
  QtWindowControls controls(window.get());
  // The controls object outlives its window here, so calls from either thread must fall back to -1
  // or an empty text.
  window.reset();
  std::atomic<bool> done = false;
  std::thread worker([&] {
    controls.write_text(control::interface_count, "late");
    EXPECT_EQ(controls.append_row(control::interface_list), -1);
    EXPECT_EQ(controls.selected_row(control::interface_list), -1);
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(controls.read_text(control::interface_count), "");
}

}  // namespace
}  // namespace quorvel::app
