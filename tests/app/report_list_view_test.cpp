// The interface list moves like a report list view: key sequences against the
// rows they select and the row they leave current.
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <functional>
#include <set>

#include "app/main_window_fixture.h"

namespace quorvel::app {
namespace {

namespace control = catalogue::control;

struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

class ReportListViewTest : public testing::MainWindowFixture {
 protected:
  QTableWidget* list() const { return control<QTableWidget>("超级列表框1"); }

  void fill(int rows) {
    for (int i = 0; i < rows; ++i) {
      const int row = window->controls().append_row(control::interface_list);
      window->controls().write_cell(control::interface_list, row, 1, std::to_string(row));
    }
  }

  // Clicks the first row, as a user starts, then presses the keys.
  void press_from_first_row(const std::vector<Key>& keys) {
    // The list has to be at its top first: an earlier case may have left row 0 out of view, and
    // its visualRect would then lie outside the viewport and the click would miss. The plain click
    // drops the earlier selection and makes row 0 selected and current, where Shift ranges start.
    list()->scrollToTop();
    const QRect first = list()->visualRect(list()->model()->index(0, 1));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    for (const Key& key : keys) QTest::keyClick(list(), key.key, key.modifiers);
  }

  // selectedRows() reports a row only when all of its columns are selected, so a single selected
  // cell would not count here.
  std::set<int> selected_rows() const {
    std::set<int> rows;
    for (const QModelIndex& index : list()->selectionModel()->selectedRows()) rows.insert(index.row());
    return rows;
  }

  // Rows that fit whole in the list's viewport, counted from its geometry.
  int whole_rows_in_view() const {
    // Counting starts at row 0, so the list must be scrolled to its top. The loop stops at the
    // first row cut by the lower edge; past the last row the index is invalid, its rectangle is
    // null and contains() is false.
    int rows = 0;
    while (list()->viewport()->rect().contains(list()->visualRect(list()->model()->index(rows, 1)))) ++rows;
    return rows;
  }
};

// Both ends belong to the range: range(0, 2) is {0, 1, 2}. If last is below first, the set is
// empty.
std::set<int> range(int first, int last) {
  std::set<int> rows;
  for (int row = first; row <= last; ++row) rows.insert(row);
  return rows;
}

TEST_F(ReportListViewTest, KeysMoveByRowPageAndEnd) {
  constexpr int rows = 5000;
  fill(rows);
  show_active();
  list()->setFocus();
  // Measured once the window is shown and laid out, and before a key scrolls the list. The page
  // cases are computed from it.
  const int page = whole_rows_in_view();
  // With two rows in view Page Down would land on row 1, just as Down does, and the page cases
  // would not tell the two apart.
  ASSERT_GE(page, 3);

  constexpr auto shift = Qt::ShiftModifier;
  constexpr auto ctrl = Qt::ControlModifier;
  struct Case {
    const char* keys;
    std::vector<Key> presses;
    std::set<int> selected;
    int current;
  };
  // With 10 whole rows in view, PgDn ends on row 9 and a second one on 18, as the pages overlap by
  // one row. From the end, row 4999, PgUp goes to 4990 and then 4981. Ctrl+PgDn moves only the
  // current row to 9, Ctrl+Space adds it to the selection, and the bare Down then leaves just row
  // 10 selected.
  const Case cases[] = {
      {"nothing", {}, {0}, 0},
      {"Down Down", {{Qt::Key_Down}, {Qt::Key_Down}}, {2}, 2},
      {"Down Up", {{Qt::Key_Down}, {Qt::Key_Up}}, {0}, 0},
      {"Up at the top", {{Qt::Key_Up}}, {0}, 0},
      {"End", {{Qt::Key_End}}, {rows - 1}, rows - 1},
      {"End Home", {{Qt::Key_End}, {Qt::Key_Home}}, {0}, 0},
      {"End Down", {{Qt::Key_End}, {Qt::Key_Down}}, {rows - 1}, rows - 1},
      // Page Down goes to the last row in view, then a page further.
      {"PgDn", {{Qt::Key_PageDown}}, {page - 1}, page - 1},
      {"PgDn PgDn", {{Qt::Key_PageDown}, {Qt::Key_PageDown}}, {2 * page - 2}, 2 * page - 2},
      {"PgDn PgUp", {{Qt::Key_PageDown}, {Qt::Key_PageUp}}, {0}, 0},
      {"End PgUp", {{Qt::Key_End}, {Qt::Key_PageUp}}, {rows - page}, rows - page},
      {"End PgUp PgUp",
       {{Qt::Key_End}, {Qt::Key_PageUp}, {Qt::Key_PageUp}},
       {rows - 2 * page + 1},
       rows - 2 * page + 1},
      {"End PgDn", {{Qt::Key_End}, {Qt::Key_PageDown}}, {rows - 1}, rows - 1},
      {"PgUp at the top", {{Qt::Key_PageUp}}, {0}, 0},
      {"Shift+Down Shift+Down", {{Qt::Key_Down, shift}, {Qt::Key_Down, shift}}, range(0, 2), 2},
      {"Down Shift+PgDn", {{Qt::Key_Down}, {Qt::Key_PageDown, shift}}, range(1, page - 1), page - 1},
      {"Shift+End", {{Qt::Key_End, shift}}, range(0, rows - 1), rows - 1},
      {"End Shift+Home", {{Qt::Key_End}, {Qt::Key_Home, shift}}, range(0, rows - 1), 0},
      {"Ctrl+Down Ctrl+Down", {{Qt::Key_Down, ctrl}, {Qt::Key_Down, ctrl}}, {0}, 2},
      {"Ctrl+End", {{Qt::Key_End, ctrl}}, {0}, rows - 1},
      {"Ctrl+Down Ctrl+Space", {{Qt::Key_Down, ctrl}, {Qt::Key_Space, ctrl}}, {0, 1}, 1},
      {"Ctrl+Space", {{Qt::Key_Space, ctrl}}, {}, 0},
      {"Ctrl+Space twice", {{Qt::Key_Space, ctrl}, {Qt::Key_Space, ctrl}}, {0}, 0},
      {"Ctrl+PgDn Ctrl+Space Down",
       {{Qt::Key_PageDown, ctrl}, {Qt::Key_Space, ctrl}, {Qt::Key_Down}},
       {page},
       page},
      {"Right Left", {{Qt::Key_Right}, {Qt::Key_Left}}, {0}, 0},
      {"Down Right", {{Qt::Key_Down}, {Qt::Key_Right}}, {1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    press_from_first_row(c.presses);
    EXPECT_EQ(selected_rows(), c.selected);
    ASSERT_TRUE(list()->currentIndex().isValid());
    EXPECT_EQ(list()->currentIndex().row(), c.current);
    // The current row is in view.
    EXPECT_TRUE(list()->viewport()->rect().intersects(list()->visualRect(list()->currentIndex())));
  }
}

TEST_F(ReportListViewTest, LeftAndRightScrollSideways) {
  fill(50);
  show_active();
  list()->setFocus();
  QScrollBar* sideways = list()->horizontalScrollBar();
  // If the columns fitted, the bar's only value would be 0, and the checks below could not show
  // movement.
  ASSERT_GT(sideways->maximum(), 0) << "the columns are wider than the view";
  press_from_first_row({{Qt::Key_Down}});
  const int column = list()->currentIndex().column();
  // A hundred presses go on after the bar reaches its maximum; the extra ones must neither move
  // the current cell to another column nor change the row.
  for (int i = 0; i < 100; ++i) QTest::keyClick(list(), Qt::Key_Right);
  EXPECT_EQ(sideways->value(), sideways->maximum());
  EXPECT_EQ(list()->currentIndex().row(), 1);
  EXPECT_EQ(list()->currentIndex().column(), column);
  EXPECT_EQ(selected_rows(), std::set<int>{1});
  QTest::keyClick(list(), Qt::Key_Left);
  EXPECT_LT(sideways->value(), sideways->maximum());
  for (int i = 0; i < 100; ++i) QTest::keyClick(list(), Qt::Key_Left);
  EXPECT_EQ(sideways->value(), 0);
  EXPECT_EQ(list()->currentIndex().row(), 1);
}

TEST_F(ReportListViewTest, EmptyListIgnoresTheKeys) {
  show_active();
  list()->setFocus();
  for (Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_Up,
                      Qt::Key_Left, Qt::Key_Right, Qt::Key_Space})
    QTest::keyClick(list(), key);
  EXPECT_FALSE(list()->currentIndex().isValid());
  EXPECT_TRUE(selected_rows().empty());
}

// What the focus adds to the picture of the list is a frame around the whole
// current row, from the first column to the last one shown.
TEST_F(ReportListViewTest, FocusFrameSurroundsTheWholeRow) {
  fill(10);
  show_active();
  list()->setFocus();
  press_from_first_row({{Qt::Key_Down}, {Qt::Key_Down}});
  QApplication::processEvents();
  const QImage focused = list()->viewport()->grab().toImage();
  // The focus is the one thing that changes between the two pictures, so the pixels that differ
  // are what it draws.
  control<QLineEdit>("编辑框1")->setFocus();
  QApplication::processEvents();
  const QImage unfocused = list()->viewport()->grab().toImage();
  ASSERT_EQ(focused.size(), unfocused.size());

  QRect changed;
  for (int y = 0; y < focused.height(); ++y)
    for (int x = 0; x < focused.width(); ++x)
      if (focused.pixel(x, y) != unfocused.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  ASSERT_FALSE(changed.isEmpty()) << "the focus shows";

  // Row 2 is current after two Downs. Its visible cells are united, then cut to the viewport,
  // since the pictures show no more than that.
  QRect row;
  for (int column = 0; column < list()->columnCount(); ++column)
    if (!list()->isColumnHidden(column)) row |= list()->visualRect(list()->model()->index(2, column));
  row &= list()->viewport()->rect();
  // Picture pixels are device pixels, while the view's rectangles are in logical ones: at a ratio
  // of 2, a row starting at x 0 gives a left limit of 8.
  const int ratio = static_cast<int>(focused.devicePixelRatio());
  // Sideways the change must reach within 4 units of both row ends; up and down it may spill over
  // by at most 2, which keeps the frame to this row.
  EXPECT_LE(changed.left(), (row.left() + 4) * ratio);
  EXPECT_GE(changed.right(), (row.right() - 4) * ratio);
  EXPECT_GE(changed.top(), (row.top() - 2) * ratio);
  EXPECT_LE(changed.bottom(), (row.bottom() + 2) * ratio);
}

}  // namespace
}  // namespace quorvel::app
