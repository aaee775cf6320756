/*
 * Changes a QTableWidget's keyboard movement and focus drawing from cells to whole rows.
 * moveCursor works out the target from the rows shown whole in the viewport and passes it through
 * row_index, which limits it to existing rows. The delegate suppresses the focus mark of single
 * cells, and paintEvent draws one frame around focus_frame() instead. Since that frame depends on
 * the current row and on keyboard focus, a change of either repaints the viewport.
 */
#include "app/main_window/report_list_view.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace quorvel::app {
namespace {

// Cells draw no focus frame of their own; the view frames the whole row.
class RowFocusDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The base call sets the state from scratch, so the flag has to be cleared after it.
    option->state &= ~QStyle::State_HasFocus;
  }
};

}  // namespace

ReportListView::ReportListView(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {
  // setItemDelegate does not take ownership; the parent passed here deletes the delegate with the
  // view.
  setItemDelegate(new RowFocusDelegate(this));
}

QRect ReportListView::focus_frame() const {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return {};
  QRect frame;
  for (int column = 0; column < columnCount(); ++column) {
    // Uniting with the null starting rectangle gives the first cell's rectangle, so no special
    // case is needed. If all columns are hidden the frame stays empty and paintEvent draws
    // nothing.
    if (!isColumnHidden(column)) frame |= visualRect(row_index(current.row(), column));
  }
  return frame;
}

QModelIndex ReportListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const int rows = rowCount();
  const QModelIndex current = currentIndex();
  // An empty table must leave here: the code below needs a row to measure, and row_index would
  // clamp to an upper bound of -1, below its lower bound.
  if (rows == 0) return QTableWidget::moveCursor(action, modifiers);
  const int row = current.isValid() ? current.row() : 0;
  const int column = current.isValid() ? current.column() : 0;
  const int page = rows_per_page();
  const auto [top, bottom] = whole_rows_in_view();
  switch (action) {
    case MoveHome:
      return row_index(0, column);
    case MoveEnd:
      return row_index(rows - 1, column);
    case MovePageUp:
      // To the top of the page first, then a page further.
      return row_index(row > top ? top : row - std::max(1, page - 1), column);
    case MovePageDown:
      // With rows 10-19 shown whole and 10 rows to a page, Page Down from row 15 goes to 19, and
      // from 19 to 28. The step is one less than a page, so successive pages overlap by a row.
      // Page Up mirrors this: 15 goes to 10, then to 1.
      return row_index(row < bottom ? bottom : row + std::max(1, page - 1), column);
    case MoveLeft:
    case MoveRight:
      horizontalScrollBar()->triggerAction(action == MoveLeft ? QAbstractSlider::SliderSingleStepSub
                                                              : QAbstractSlider::SliderSingleStepAdd);
      // Returning the unchanged index scrolls the view without moving the current row or the
      // selection.
      return current;
    default:
      return QTableWidget::moveCursor(action, modifiers);
  }
}

void ReportListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableWidget::currentChanged(current, previous);
  viewport()->update();  // the frame leaves the old row and spans the new one
}

void ReportListView::focusInEvent(QFocusEvent* event) {
  QTableWidget::focusInEvent(event);
  viewport()->update();
}

void ReportListView::focusOutEvent(QFocusEvent* event) {
  QTableWidget::focusOutEvent(event);
  viewport()->update();
}

void ReportListView::paintEvent(QPaintEvent* event) {
  QTableWidget::paintEvent(event);
  const QRect frame = focus_frame();
  if (!hasFocus() || frame.isEmpty()) return;
  QPainter painter(viewport());
  QStyleOptionFocusRect option;
  // initFrom overwrites both state and rect, so the adjustments to them must follow it. The base
  // class has already painted the cells, which puts the frame on top.
  option.initFrom(this);
  // As an item view's own cells ask for it: drawn whatever brought the focus.
  option.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
  option.rect = frame;
  const bool selected = selectionModel()->isRowSelected(currentIndex().row(), rootIndex());
  option.backgroundColor = palette().color(selected ? QPalette::Highlight : QPalette::Base);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

std::pair<int, int> ReportListView::whole_rows_in_view() const {
  const int height = viewport()->height();
  // With a viewport 100 pixels high, 24-pixel rows and row 0 starting at -10, row 0 is cut and top
  // becomes 1. Row 4 spans 86 to 110 and is cut as well, so the result is {1, 3}. rowAt gives -1
  // below the last row, which then counts as the bottom. The table must have at least one row.
  int top = std::max(0, rowAt(0));
  if (rowViewportPosition(top) < 0 && top + 1 < rowCount()) ++top;
  int bottom = rowAt(height - 1);
  if (bottom < 0) bottom = rowCount() - 1;
  if (rowViewportPosition(bottom) + rowHeight(bottom) > height && bottom > top) --bottom;
  return {top, bottom};
}

int ReportListView::rows_per_page() const {
  // Uses the header's default height, not the heights of single rows; the lower bound of 1
  // prevents a division by zero.
  const int row_height = std::max(1, verticalHeader()->defaultSectionSize());
  return std::max(1, viewport()->height() / row_height);
}

QModelIndex ReportListView::row_index(int row, int column) const {
  return model()->index(std::clamp(row, 0, rowCount() - 1), column, rootIndex());
}

}  // namespace quorvel::app
