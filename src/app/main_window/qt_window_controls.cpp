/*
 * Finds Qt widgets by object name and reads or writes them for callers that may run on another
 * thread. Each operation hands a lambda to on_ui_thread, which runs it against the window and
 * returns only when it is done, so the lambdas can fill the caller's locals by reference. Control
 * names are taken as UTF-8, while the text passed in and out is converted between GBK and QString
 * at this boundary. Table cells are created only when first written, so the reading methods must
 * cope with absent items. The request charset and alias share one pair of helpers that differ only
 * in the item data role.
 */
#include "app/main_window/qt_window_controls.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QThread>
#include <algorithm>
#include <climits>

#include "app/qt_text.h"

namespace quorvel::app {
namespace {

// A row's request charset and Alias text ride on its first cell as item data, out of sight.
constexpr int charset_role = Qt::UserRole;
constexpr int alias_role = Qt::UserRole + 1;

QString qt_name(std::string_view name) {
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Returns the cell's item, creating it on first use without the editable flag, so the user can
// select the cell but not type into it. The table takes ownership in setItem. Callers check
// is_cell first, because an item for a position outside the table would not be adopted.
QTableWidgetItem* cell_item(QTableWidget& list, int row, int column) {
  QTableWidgetItem* item = list.item(row, column);
  if (item) return item;
  item = new QTableWidgetItem;
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  list.setItem(row, column, item);
  return item;
}

// What a screen reader says of a written label: the whole text, which the
// label may show cut short, or what the label is for while it is empty.
void name_after_text(QLabel& label, const QString& whole) {
  label.setAccessibleName(whole.isEmpty() ? label.accessibleDescription() : whole);
}

bool is_cell(const QTableWidget& list, int row, int column) {
  return row >= 0 && row < list.rowCount() && column >= 0 && column < list.columnCount();
}

}  // namespace

void QtWindowControls::on_ui_thread(const std::function<void(QWidget& window)>& action) {
  // Capturing action by reference is sound because both branches below finish run before this
  // method returns. window_ is tested inside run, not before queuing, since the window may be
  // destroyed while the call waits in the event queue.
  auto run = [this, &action] {
    if (window_) action(*window_);
  };
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return;
  // A blocking queued call to one's own thread would wait for itself for ever, so the
  // user-interface thread runs the action directly. For the same reason the user-interface thread
  // must not be waiting for a worker that makes one of these calls.
  if (QThread::currentThread() == application->thread()) {
    run();
  } else {
    QMetaObject::invokeMethod(application, run, Qt::BlockingQueuedConnection);
  }
}

QTableWidget* QtWindowControls::list_named(QWidget& window, std::string_view name) const {
  return window.findChild<QTableWidget*>(qt_name(name));
}

text::Text QtWindowControls::read_text(std::string_view control) {
  text::Text result;
  on_ui_thread([&](QWidget& window) {
    // The window's own name is tried first, then an edit box, then a label. A name that matches
    // none of them leaves the result empty, just as an empty control does.
    if (control == catalogue::control::window) {
      result = to_gbk(window.windowTitle());
    } else if (auto* edit = window.findChild<QLineEdit*>(qt_name(control))) {
      result = to_gbk(edit->text());
    } else if (auto* label = window.findChild<QLabel*>(qt_name(control))) {
      result = to_gbk(label->text());
    }
  });
  return result;
}

void QtWindowControls::write_text(std::string_view control, std::string_view text) {
  on_ui_thread([&](QWidget& window) {
    if (control == catalogue::control::window) {
      window.setWindowTitle(to_qstring(text));
    } else if (auto* edit = window.findChild<QLineEdit*>(qt_name(control))) {
      // An edit box keeps its first maxLength() characters; a GBK character
      // takes at most two bytes, so converting more would only be thrown away.
      edit->setText(to_qstring(text.substr(0, 2 * static_cast<std::size_t>(edit->maxLength()))));
      edit->home(false);  // a written text shows its start, as the platform's edit box does
    } else if (auto* label = window.findChild<QLabel*>(qt_name(control))) {
      label->setText(to_qstring(text));
      name_after_text(*label, label->text());
    }
  });
}

int QtWindowControls::selected_row(std::string_view list_name) {
  int first = -1;
  on_ui_thread([&](QWidget& window) {
    QTableWidget* list = list_named(window, list_name);
    if (!list) return;
    int top = INT_MAX;
    // Selection ranges come in no guaranteed row order, so all are scanned for the smallest top:
    // ranges over rows 5-7 and 2-3 give 2. With nothing selected top stays INT_MAX and the result
    // stays -1.
    for (const QItemSelectionRange& range : list->selectionModel()->selection())
      top = std::min(top, range.top());
    if (top != INT_MAX) first = top;
  });
  return first;
}

text::Text QtWindowControls::cell_text(std::string_view list_name, int row, int column) {
  text::Text result;
  on_ui_thread([&](QWidget& window) {
    QTableWidget* list = list_named(window, list_name);
    if (!list || !is_cell(*list, row, column)) return;
    // A cell that was never written has no item and reads as empty; reading does not create one.
    if (const QTableWidgetItem* item = list->item(row, column)) result = to_gbk(item->text());
  });
  return result;
}

void QtWindowControls::write_cell(std::string_view list_name, int row, int column, std::string_view text) {
  on_ui_thread([&](QWidget& window) {
    QTableWidget* list = list_named(window, list_name);
    if (list && is_cell(*list, row, column)) cell_item(*list, row, column)->setText(to_qstring(text));
  });
}

int QtWindowControls::append_row(std::string_view list_name) {
  int row = -1;
  on_ui_thread([&](QWidget& window) {
    if (QTableWidget* list = list_named(window, list_name)) {
      // Rows count from 0, so the old row count is the new row's index: with 3 rows the new one is
      // row 3. Its cells have no items until something is written to them.
      row = list->rowCount();
      list->insertRow(row);
    }
  });
  return row;
}

void QtWindowControls::delete_all_rows(std::string_view list_name) {
  on_ui_thread([&](QWidget& window) {
    // Columns and headers stay. The charset and alias go too, since they live on the deleted first
    // cells.
    if (QTableWidget* list = list_named(window, list_name)) list->setRowCount(0);
  });
}

text::Text QtWindowControls::request_charset(std::string_view list, int row) {
  return row_data(list, row, charset_role);
}

void QtWindowControls::write_request_charset(std::string_view list, int row, std::string_view charset) {
  write_row_data(list, row, charset_role, charset);
}

text::Text QtWindowControls::request_alias(std::string_view list, int row) {
  return row_data(list, row, alias_role);
}

void QtWindowControls::write_request_alias(std::string_view list, int row, std::string_view alias) {
  write_row_data(list, row, alias_role, alias);
}

text::Text QtWindowControls::row_data(std::string_view list_name, int row, int role) {
  text::Text result;
  on_ui_thread([&](QWidget& window) {
    QTableWidget* list = list_named(window, list_name);
    if (!list || !is_cell(*list, row, 0)) return;
    // A role that was never set gives an invalid QVariant, whose string is empty, so an unset
    // charset and a stored empty one read alike.
    if (const QTableWidgetItem* item = list->item(row, 0)) result = to_gbk(item->data(role).toString());
  });
  return result;
}

void QtWindowControls::write_row_data(std::string_view list_name, int row, int role, std::string_view text) {
  on_ui_thread([&](QWidget& window) {
    QTableWidget* list = list_named(window, list_name);
    // Storing data may create the first cell's item before it has any visible text. A later
    // write_cell to column 0 reuses that item and leaves the data in place.
    if (list && is_cell(*list, row, 0)) cell_item(*list, row, 0)->setData(role, to_qstring(text));
  });
}

void QtWindowControls::show_load_status(std::string_view text) {
  on_ui_thread([&](QWidget& window) {
    auto* label = window.findChild<QLabel*>(qt_name(catalogue::control::interface_count));
    if (!label) return;
    const QString whole = to_qstring(text);
    // The text is fitted to the label's width at this moment; nothing here shortens it again when
    // the label is resized.
    const QString shown =
        label->fontMetrics().elidedText(whole, Qt::ElideRight, label->contentsRect().width());
    label->setText(shown);
    // An empty tooltip removes one left by an earlier, longer text.
    label->setToolTip(shown == whole ? QString() : whole);
    name_after_text(*label, whole);
  });
}

void QtWindowControls::show_message(std::string_view text, std::string_view title,
                                    catalogue::MessageIcon icon) {
  on_ui_thread([&](QWidget&) {
    const auto qt_icon =
        icon == catalogue::MessageIcon::stop ? QMessageBox::Critical : QMessageBox::Information;
    QMessageBox box(qt_icon, to_qstring(title), to_qstring(text), QMessageBox::Ok);
    // exec() returns when the user closes the box, so a calling worker thread stays blocked until
    // then.
    box.exec();
  });
}

}  // namespace quorvel::app
