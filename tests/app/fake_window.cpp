/*
 * Backs the window interface with plain containers: a map of control texts and one row vector
 * shared by every list name, so a test can fill them, run logic and look at what was written.
 */
#include "app/fake_window.h"

namespace quorvel::testing {

void FakeWindow::add_row(std::map<int, text::Text> cells) {
  // The row gets its full width first, so at() below throws for a column outside 0 to 7.
  rows.emplace_back(column_count);
  for (auto& [column, value] : cells) rows.back().at(column) = value;
}

text::Text FakeWindow::read_text(std::string_view control) {
  const auto found = texts.find(control);
  return found == texts.end() ? text::Text() : found->second;
}

void FakeWindow::write_text(std::string_view control, std::string_view text) {
  texts[std::string(control)] = text::Text(text);
  ++writes;
}

int FakeWindow::selected_row(std::string_view) { return selected; }

text::Text FakeWindow::cell_text(std::string_view, int row, int column) {
  // An out-of-range read gives empty text, so a selected of -1 can be passed in; write_cell throws
  // there instead.
  if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 || column >= column_count) return {};
  return rows[row][column];
}

void FakeWindow::write_cell(std::string_view, int row, int column, std::string_view text) {
  rows.at(row).at(column) = text::Text(text);
}

int FakeWindow::append_row(std::string_view) {
  rows.emplace_back(column_count);
  return static_cast<int>(rows.size()) - 1;
}

void FakeWindow::delete_all_rows(std::string_view) { rows.clear(); }

void FakeWindow::show_message(std::string_view, std::string_view, catalogue::MessageIcon) {}

}  // namespace quorvel::testing
