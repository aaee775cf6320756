// A WindowControls fake for the catalogue tests: it keeps the interface list
// and the count label, and writes every call, in order, to a shared log that a
// test server may write to as well.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/window_controls.h"

namespace quorvel::catalogue::testing {

class CallLog {
 public:
  void add(std::string entry);
  std::vector<std::string> entries() const;
  // The entries that begin with one of the prefixes, in order.
  std::vector<std::string> entries_starting_with(std::initializer_list<std::string_view> prefixes) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> entries_;
};

// Log entries: "delete rows", "append row <r>", "cell <r> <c> <text>",
// "label <text>", "write <control> <text>", "message <text>|<title>|<icon>".
class RecordingWindow final : public WindowControls {
 public:
  using Row = std::array<std::string, 8>;

  explicit RecordingWindow(CallLog& log) : log_(log) {}

  const std::vector<Row>& rows() const { return rows_; }
  const std::string& label() const { return label_; }

  text::Text read_text(std::string_view control) override;
  void write_text(std::string_view control, std::string_view text) override;
  int selected_row(std::string_view list) override;
  text::Text cell_text(std::string_view list, int row, int column) override;
  void write_cell(std::string_view list, int row, int column, std::string_view text) override;
  int append_row(std::string_view list) override;
  void delete_all_rows(std::string_view list) override;
  void show_message(std::string_view text, std::string_view title, MessageIcon icon) override;

 private:
  void expect_interface_list(std::string_view list) const;

  CallLog& log_;
  std::vector<Row> rows_;
  std::string label_;
};

}  // namespace quorvel::catalogue::testing
