/*
 * Collects catalogue rows in a vector: the loader adds a row, gets its position back and fills the
 * cells, charset and alias by that position. A write to a position or column that does not exist
 * is dropped.
 */
#include "front/row_collector.h"

namespace quorvel::front {

core::RequestDescription InterfaceEntry::request() const {
  // The values follow the member order of RequestDescription. Number, name, author and version are
  // not part of it.
  return {method(), data_template(), api_path(), charset, own, alias};
}

RowCollector::RowCollector(std::function<void()> on_count) : on_count_(std::move(on_count)) {}

void RowCollector::clear_rows() { entries_.clear(); }

// Only the event matters, so the count's text is ignored. Calling an empty std::function would
// throw, hence the test.
void RowCollector::write_count(std::string_view) {
  if (on_count_) on_count_();
}

// Positions start at 0, so the first row returns 0.
int RowCollector::add_row() {
  entries_.emplace_back();
  return static_cast<int>(entries_.size()) - 1;
}

// The pointer is good only until rows are added or cleared, because the vector may move its
// elements.
InterfaceEntry* RowCollector::row(int position) {
  return position >= 0 && position < static_cast<int>(entries_.size()) ? &entries_[position] : nullptr;
}

void RowCollector::write_row_cell(int position, int column, std::string_view text) {
  if (InterfaceEntry* entry = row(position);
      entry && column >= 0 && column < catalogue::interface_column::count)
    entry->cells[column] = text::Text(text);
}

void RowCollector::write_row_charset(int position, std::string_view charset) {
  if (InterfaceEntry* entry = row(position)) entry->charset = text::Text(charset);
}

void RowCollector::write_row_alias(int position, std::string_view alias) {
  if (InterfaceEntry* entry = row(position)) entry->alias = text::Text(alias);
}

void RowCollector::show_pattern_failure(std::string_view text, std::string_view) {
  pattern_failure_ = text::Text(text);
}

}  // namespace quorvel::front
