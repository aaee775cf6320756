/*
 * Stands in for the window during catalogue tests, keeping rows and the count label in memory and
 * writing each change to a CallLog as one line of text. Tests read the log to check the order of
 * calls, and the rows to check the result. Calls on a list other than the interface list fail the
 * running test but still go through.
 */
#include "recording_window.h"

#include <gtest/gtest.h>

namespace quorvel::catalogue::testing {

void CallLog::add(std::string entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

std::vector<std::string> CallLog::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

// Works on the copy that entries() returns, so the lock is not held during the search and other
// threads may go on adding.
std::vector<std::string> CallLog::entries_starting_with(
    std::initializer_list<std::string_view> prefixes) const {
  std::vector<std::string> picked;
  for (const std::string& entry : entries())
    for (std::string_view prefix : prefixes)
      if (entry.starts_with(prefix)) {
        picked.push_back(entry);
        // An entry that matches several prefixes is picked once: "cell 0 1 a" appears once for the
        // prefixes "cell" and "cell 0".
        break;
      }
  return picked;
}

void RecordingWindow::expect_interface_list(std::string_view list) const {
  EXPECT_EQ(list, control::interface_list) << "the catalogue writes only to the interface list";
}

text::Text RecordingWindow::read_text(std::string_view control) {
  return control == control::interface_count ? text::Text(label_) : text::Text();
}

void RecordingWindow::write_text(std::string_view control, std::string_view text) {
  if (control == control::interface_count) {
    label_ = std::string(text);
    log_.add("label " + label_);
  } else {
    // Text for other controls is only logged and not kept, so read_text gives an empty text for
    // them.
    log_.add("write " + std::string(control) + " " + std::string(text));
  }
}

int RecordingWindow::selected_row(std::string_view) { return -1; }

text::Text RecordingWindow::cell_text(std::string_view list, int row, int column) {
  expect_interface_list(list);
  // Reading outside the rows or the 8 columns gives an empty text, while write_cell fails the test
  // for the same position.
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= 8) return {};
  return text::Text(rows_[row][column]);
}

void RecordingWindow::write_cell(std::string_view list, int row, int column, std::string_view text) {
  expect_interface_list(list);
  // Logged before the range check, so a refused write can still be seen in the log.
  log_.add("cell " + std::to_string(row) + " " + std::to_string(column) + " " + std::string(text));
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= 8) {
    ADD_FAILURE() << "write to a cell that does not exist: row " << row << ", column " << column;
    return;
  }
  rows_[row][column] = std::string(text);
}

int RecordingWindow::append_row(std::string_view list) {
  expect_interface_list(list);
  rows_.emplace_back();
  const int row = static_cast<int>(rows_.size()) - 1;
  log_.add("append row " + std::to_string(row));
  return row;
}

void RecordingWindow::delete_all_rows(std::string_view list) {
  expect_interface_list(list);
  rows_.clear();
  log_.add("delete rows");
}

void RecordingWindow::show_message(std::string_view text, std::string_view title, MessageIcon icon) {
  log_.add("message " + std::string(text) + "|" + std::string(title) + "|" +
           (icon == MessageIcon::stop ? "stop" : "information"));
}

}  // namespace quorvel::catalogue::testing
