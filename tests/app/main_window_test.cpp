/*
 * Drives a real main window through Qt events and through its controls object, then checks what
 * the widgets show. The fixture has already waited for the empty catalogue to finish loading, so a
 * test starts with an empty list and adds its own rows. Widgets are looked up by object name.
 * Tests that depend on focus, visibility or final geometry call show_active first, since a hidden
 * window has none of these settled.
 */
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include "app/main_window_fixture.h"
#include "catalogue/interface_columns.h"

namespace quorvel::app {
namespace {

namespace control = catalogue::control;

class MainWindowTest : public testing::MainWindowFixture {
 protected:
  QTableWidget* list() const { return control<QTableWidget>("超级列表框1"); }

  // Rows whose column 1 holds the given names, in this order.
  void fill_list(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const int row = window->controls().append_row(control::interface_list);
      window->controls().write_cell(control::interface_list, row, catalogue::interface_column::name, name);
    }
  }

  // Select without Clear adds to the selection, so the rows are picked one after the other in the
  // given order and earlier ones stay selected.
  void select_rows(std::initializer_list<int> rows) {
    for (int row : rows)
      list()->selectionModel()->select(list()->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // Reads the item of every row without a null check, so each row must already have a cell in that
  // column; fill_list provides that for column 1 only.
  std::vector<QString> column_texts(int column) const {
    std::vector<QString> texts;
    for (int row = 0; row < list()->rowCount(); ++row) texts.push_back(list()->item(row, column)->text());
    return texts;
  }
};

TEST_F(MainWindowTest, CaptionIsRewrittenOnceTheWindowExists) {
  EXPECT_EQ(window->windowTitle(), "Quorvel v1.0 LumoBy:ZR407");
}

struct ControlPlace {
  const char* name;
  QRect place;
  const char* text;
};

TEST_F(MainWindowTest, EveryControlSitsAtItsPlaceWithItsText) {
  // Positions are relative to the central widget, below the menu bar. A null text, as for the
  // list, skips the text check, while "" demands an empty text.
  const ControlPlace places[] = {
      {"透明标签2", {14, 6, 80, 32}, "长长长链："},
      {"编辑框1", {11, 35, 245, 62}, "http://www.baidu.com"},
      {"透明标签1", {14, 100, 80, 32}, "短短短链："},
      {"编辑框2", {11, 128, 245, 62}, ""},
      {"按钮_生成", {64, 201, 136, 39}, "生成短链"},
      {"超级列表框1", {274, 2, 368, 192}, nullptr},
      {"标签_接口数量", {271, 196, 369, 31}, ""},
      {"标签3",
       {102, 248, 466, 24},
       "仅用于学习和交流，切勿违法使用，后果自行承担，严谨倒卖，永久免费 by:ZR407"},
  };
  show_active();
  for (const ControlPlace& expected : places) {
    SCOPED_TRACE(expected.name);
    const auto* widget = control<QWidget>(expected.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), window->centralWidget());
    EXPECT_EQ(widget->geometry(), expected.place);
    // A child counts as visible only once its window is shown, hence show_active before the loop.
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->isEnabled());
    if (expected.text) {
      // Reading the text as a property works alike for labels, edit boxes and buttons, with no
      // cast to each type.
      EXPECT_EQ(widget->property("text").toString(), QString::fromUtf8(expected.text));
    }
  }
}

TEST_F(MainWindowTest, FrameIsFixedCentredAndHasNoMaximiseBox) {
  show_active();
  EXPECT_EQ(window->centralWidget()->size(), QSize(648, 280));
  EXPECT_EQ(window->centralWidget()->y(), window->menuBar()->height());
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  const QPoint centre = window->screen()->geometry().center();
  // Sums the horizontal and vertical distance; two pixels leave room for rounding when a size is
  // halved.
  EXPECT_LE((window->frameGeometry().center() - centre).manhattanLength(), 2);
  EXPECT_FALSE(window->windowIcon().isNull());
}

TEST_F(MainWindowTest, InterfaceListHasItsColumnsAndBehaviour) {
  // Width 0 marks the two columns that hold data without showing it; the test after this one reads
  // such a cell back.
  const std::pair<const char*, int> columns[] = {{"序号", 55}, {"短网址", 80}, {"类型", 50},    {"作者", 75},
                                                 {"版本", 58}, {"数据", 0},    {"接口地址", 0}, {"", 50}};
  ASSERT_EQ(list()->columnCount(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(list()->horizontalHeaderItem(i)->text(), QString::fromUtf8(columns[i].first)) << i;
    EXPECT_EQ(list()->columnWidth(i), columns[i].second) << i;
  }
  EXPECT_TRUE(list()->showGrid());
  EXPECT_EQ(list()->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list()->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(list()->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(list()->isSortingEnabled());
  EXPECT_EQ(list()->rowCount(), 0);
  const QPalette palette = list()->palette();
  // With the same highlight in both states, the selected row keeps its colour when the window is
  // no longer active.
  EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight),
            palette.color(QPalette::Active, QPalette::Highlight));
}

TEST_F(MainWindowTest, HiddenColumnsStillHoldTheirCells) {
  fill_list({"a"});
  window->controls().write_cell(control::interface_list, 0, catalogue::interface_column::api_path,
                                "http://127.0.0.1/api");
  EXPECT_EQ(window->controls().cell_text(control::interface_list, 0, catalogue::interface_column::api_path),
            "http://127.0.0.1/api");
}

TEST_F(MainWindowTest, MenuHoldsTheTipItemThenTheHistoryThenTheBatch) {
  const QList<QAction*> menus = window->menuBar()->actions();
  ASSERT_EQ(menus.size(), 3);
  EXPECT_EQ(menus[0]->text(), QString::fromUtf8("赞 赏 码"));
  const QList<QAction*> items = menus[0]->menu()->actions();
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0]->text(), QString::fromUtf8("打赏不犹豫"));
  EXPECT_EQ(menus[1]->text(), QString::fromUtf8("历史记录"));
  const QList<QAction*> history = menus[1]->menu()->actions();
  ASSERT_EQ(history.size(), 1);
  EXPECT_EQ(history[0]->text(), QString::fromUtf8("查看历史…"));
  EXPECT_EQ(history[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
  EXPECT_FALSE(history[0]->isEnabled());  // this window was given no history
  EXPECT_EQ(menus[2]->text(), QString::fromUtf8("批量"));
  ASSERT_EQ(menus[2]->menu()->actions().size(), 1);
  EXPECT_EQ(menus[2]->menu()->actions()[0]->text(), QString::fromUtf8("批量生成…"));
}

TEST_F(MainWindowTest, TabVisitsLongAddressButtonAndListOnly) {
  show_active();
  control<QLineEdit>("编辑框1")->setFocus();
  QStringList visited;
  // The third Tab has to wrap round to the box it started from, which shows that no further
  // control, such as the result box, is in the chain.
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(visited, QStringList({QString::fromUtf8("按钮_生成"), QString::fromUtf8("超级列表框1"),
                                  QString::fromUtf8("编辑框1")}));
}

TEST_F(MainWindowTest, ResultBoxCanBeCopiedButNotTyped) {
  show_active();
  window->controls().write_text(control::short_link, "http://127.0.0.1/s");
  auto* result = control<QLineEdit>("编辑框2");
  // Tab skips this box, so a click has to give it the focus; the keys below would prove nothing
  // without it.
  QTest::mouseClick(result, Qt::LeftButton);
  ASSERT_TRUE(result->hasFocus());

  QTest::keyClicks(result, "zz");
  QTest::keyClick(result, Qt::Key_Backspace);
  // Select all and copy must still work in a box that ignored the letters and the Backspace before
  // them.
  QTest::keyClick(result, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);

  EXPECT_EQ(result->text(), "http://127.0.0.1/s");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://127.0.0.1/s");
}

TEST_F(MainWindowTest, EscapeClosesTheWindowAndSaysSo) {
  int closed = 0;
  QObject::connect(window.get(), &MainWindow::closed, [&] { ++closed; });
  show_active();
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  // Exactly one signal: a close reported twice would fail as well.
  EXPECT_EQ(closed, 1);
}

TEST_F(MainWindowTest, SelectedRowIsTheFirstInListOrder) {
  fill_list({"a", "b", "c", "d"});
  EXPECT_EQ(window->controls().selected_row(control::interface_list), -1);
  // Row 3 is selected before row 1, yet 1 is expected: the position in the list counts, not the
  // order of selection.
  select_rows({3, 1});
  EXPECT_EQ(window->controls().selected_row(control::interface_list), 1);
}

TEST_F(MainWindowTest, HeaderClickSortsAndSelectsNothing) {
  // The names are in neither ascending nor descending order, so a sort in either direction would
  // change them.
  fill_list({"b", "c", "a"});
  show_active();
  select_rows({1});
  QHeaderView* header = list()->horizontalHeader();
  // Ten pixels into the section keeps the click away from its edge, where a header takes it as the
  // start of a resize.
  const QPoint on_name(header->sectionViewportPosition(1) + 10, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, on_name);
  // A second click, because sortable headers reverse the direction on each one.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, on_name);

  EXPECT_EQ(column_texts(1), (std::vector<QString>{"b", "c", "a"}));
  EXPECT_EQ(window->controls().selected_row(control::interface_list), 1);
  // A header click can also select a whole column, which here would mean all three rows; just the
  // one chosen earlier may remain.
  EXPECT_EQ(list()->selectionModel()->selectedRows().size(), 1);
}

TEST_F(MainWindowTest, DoubleClickOnResultOpensTheLink) {
  show_active();
  auto* result = control<QLineEdit>("编辑框2");
  // The box is still empty here, so this double click must open nothing; the single entry expected
  // at the end covers both clicks.
  QTest::mouseDClick(result, Qt::LeftButton);
  window->controls().write_text(control::short_link, "https://127.0.0.1/s");
  QTest::mouseDClick(result, Qt::LeftButton);
  EXPECT_EQ(opener->opened, std::vector<std::string>{"https://127.0.0.1/s"});
}

}  // namespace
}  // namespace quorvel::app
