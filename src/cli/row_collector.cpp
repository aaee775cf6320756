/*
 * Lets a catalogue load run without a window: the loader appends rows and fills them by index, and
 * entries() then gives them out. List names are ignored, so every list shares the same rows, and
 * reads or writes outside them do nothing.
 */
#include "cli/row_collector.h"

namespace quorvel::cli {

namespace control = catalogue::control;

RowCollector::RowCollector(std::function<void(std::string_view)> on_count) : on_count_(std::move(on_count)) {}

text::Text RowCollector::read_text(std::string_view) { return {}; }

// The parameter hides the namespace alias of the same name, except before "::", where only
// namespaces and types are looked up.
void RowCollector::write_text(std::string_view control, std::string_view text) {
  if (control == control::interface_count && on_count_) on_count_(text);
}

// -1 stands for no selection, as there is no list to select in.
int RowCollector::selected_row(std::string_view) { return -1; }

text::Text RowCollector::cell_text(std::string_view, int row, int column) {
  if (row < 0 || row >= static_cast<int>(entries_.size()) || column < 0 ||
      column >= InterfaceEntry::column_count)
    return {};
  return entries_[row].cells[column];
}

void RowCollector::write_cell(std::string_view, int row, int column, std::string_view text) {
  if (row < 0 || row >= static_cast<int>(entries_.size()) || column < 0 ||
      column >= InterfaceEntry::column_count)
    return;
  entries_[row].cells[column] = text::Text(text);
}

// Returns the new row's index, 0 for the first, for the cell writes that follow.
int RowCollector::append_row(std::string_view) {
  entries_.emplace_back();
  return static_cast<int>(entries_.size()) - 1;
}

void RowCollector::delete_all_rows(std::string_view) { entries_.clear(); }

text::Text RowCollector::request_charset(std::string_view, int row) {
  return row >= 0 && row < static_cast<int>(entries_.size()) ? entries_[row].charset : text::Text();
}

void RowCollector::write_request_charset(std::string_view, int row, std::string_view charset) {
  if (row >= 0 && row < static_cast<int>(entries_.size())) entries_[row].charset = text::Text(charset);
}

void RowCollector::show_message(std::string_view text, std::string_view, catalogue::MessageIcon) {
  message_ = text::Text(text);
}

}  // namespace quorvel::cli
