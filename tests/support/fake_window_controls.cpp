/*
 * Keeps the window's state in plain containers, so a test can prepare rows and texts, run code
 * against them and inspect what is left. Calls that name a list check the name first, then read or
 * change the rows or the maps kept beside them. Charsets and aliases are tied to rows by row
 * number alone, so they have to be emptied together with the rows. Only the log is guarded by a
 * mutex; the containers themselves are for one thread at a time.
 */
#include "support/fake_window_controls.h"

#include <gtest/gtest.h>

namespace quorvel::testing {

namespace control = catalogue::control;

namespace {

// The main window has one list; a call naming another is a fault of the caller.
void expect_interface_list(std::string_view list) {
  // EXPECT_EQ marks the test as failed but does not stop it, so the caller still goes on to use
  // the one list.
  EXPECT_EQ(list, control::interface_list) << "the main window has only the interface list";
}

}  // namespace

void CallLog::add(std::string entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

// Hands out a copy made under the lock, so a caller can walk it while other threads keep adding.
std::vector<std::string> CallLog::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<std::string> CallLog::entries_starting_with(
    std::initializer_list<std::string_view> prefixes) const {
  std::vector<std::string> picked;
  for (const std::string& entry : entries())
    for (std::string_view prefix : prefixes)
      if (entry.starts_with(prefix)) {
        picked.push_back(entry);
        // One matching prefix is enough: "cell 0 1 x" is picked once even when both "cell" and
        // "cell 0" are asked for.
        break;
      }
  return picked;
}

void FakeWindowControls::log(std::string entry) {
  // A default-constructed fake has no log and drops the entry. The log is held by pointer, so it
  // must outlive the fake.
  if (log_) log_->add(std::move(entry));
}

bool FakeWindowControls::has_cell(int row, int column) const {
  return row >= 0 && row < static_cast<int>(rows.size()) && column >= 0 &&
         column < catalogue::interface_column::count;
}

void FakeWindowControls::add_row(const std::map<int, std::string>& cells) {
  rows.emplace_back();
  // at() throws std::out_of_range for a column outside the row, by which time the new row is
  // already in the list.
  for (const auto& [column, value] : cells) rows.back().at(column) = value;
}

std::string FakeWindowControls::text(std::string_view control) const {
  // The map's transparent comparator lets find take a string_view, and unlike operator[] it adds
  // no entry for an unknown control.
  const auto found = texts.find(control);
  return found == texts.end() ? std::string() : found->second;
}

text::Text FakeWindowControls::read_text(std::string_view control) { return text::Text(text(control)); }

void FakeWindowControls::write_text(std::string_view control, std::string_view text) {
  texts[std::string(control)] = std::string(text);
  ++writes;
  if (control == control::interface_count)
    log("label " + std::string(text));
  else
    log("write " + std::string(control) + " " + std::string(text));
}

int FakeWindowControls::selected_row(std::string_view list) {
  expect_interface_list(list);
  return selected;
}

text::Text FakeWindowControls::cell_text(std::string_view list, int row, int column) {
  expect_interface_list(list);
  // Reading outside the table gives an empty text without failing the test, unlike write_cell.
  return has_cell(row, column) ? text::Text(rows[row][column]) : text::Text();
}

void FakeWindowControls::write_cell(std::string_view list, int row, int column, std::string_view text) {
  expect_interface_list(list);
  // Logged before the check, so a refused write still shows in the log.
  log("cell " + std::to_string(row) + " " + std::to_string(column) + " " + std::string(text));
  if (!has_cell(row, column)) {
    ADD_FAILURE() << "write to a cell that does not exist: row " << row << ", column " << column;
    return;
  }
  rows[row][column] = std::string(text);
}

int FakeWindowControls::append_row(std::string_view list) {
  expect_interface_list(list);
  rows.emplace_back();
  const int row = static_cast<int>(rows.size()) - 1;
  log("append row " + std::to_string(row));
  return row;
}

void FakeWindowControls::delete_all_rows(std::string_view list) {
  expect_interface_list(list);
  rows.clear();
  // Without this a new row 0 would inherit the charset and alias of the old one. The selected row
  // is left as it was.
  charsets.clear();
  aliases.clear();
  log("delete rows");
}

text::Text FakeWindowControls::request_alias(std::string_view list, int row) {
  expect_interface_list(list);
  const auto found = aliases.find(row);
  return found == aliases.end() ? text::Text() : text::Text(found->second);
}

void FakeWindowControls::write_request_alias(std::string_view list, int row, std::string_view alias) {
  expect_interface_list(list);
  log("alias " + std::to_string(row) + " " + std::string(alias));
  // Asking for column 0 tests just that the row exists. An alias for a missing row is logged but
  // not kept.
  if (has_cell(row, 0)) aliases[row] = std::string(alias);
}

text::Text FakeWindowControls::request_charset(std::string_view list, int row) {
  expect_interface_list(list);
  const auto found = charsets.find(row);
  return found == charsets.end() ? text::Text() : text::Text(found->second);
}

void FakeWindowControls::write_request_charset(std::string_view list, int row, std::string_view charset) {
  expect_interface_list(list);
  log("charset " + std::to_string(row) + " " + std::string(charset));
  if (!has_cell(row, 0)) {
    ADD_FAILURE() << "charset for a row that does not exist: " << row;
    return;
  }
  charsets[row] = std::string(charset);
}

void FakeWindowControls::show_message(std::string_view text, std::string_view title,
                                      catalogue::MessageIcon icon) {
  log("message " + std::string(text) + "|" + std::string(title) + "|" +
      (icon == catalogue::MessageIcon::stop ? "stop" : "information"));
}

}  // namespace quorvel::testing
