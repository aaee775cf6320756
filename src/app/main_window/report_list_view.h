// The interface list: a table that moves like a report list view. Home and End
// go to the first and last row, Page Up and Page Down by a page, Up and Down by
// a row, Left and Right scroll the view sideways; Shift extends the selection,
// Ctrl moves the focus without selecting and Ctrl+Space toggles. The focus
// frame surrounds the whole current row, not one cell.
#pragma once

#include <QTableWidget>
#include <utility>

namespace quorvel::app {

class ReportListView final : public QTableWidget {
 public:
  ReportListView(int rows, int columns, QWidget* parent);

  // The current row's frame in viewport coordinates, across its visible
  // columns; empty when there is no current row.
  QRect focus_frame() const;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // How many rows fit whole in the viewport, at least one.
  int rows_per_page() const;
  // The first and last row shown whole (a row cut by an edge does not count).
  std::pair<int, int> whole_rows_in_view() const;
  QModelIndex row_index(int row, int column) const;
};

}  // namespace quorvel::app
