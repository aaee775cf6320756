// A WindowControls that keeps its controls in memory: texts by control name,
// the interface list's rows and its selected row. Given a CallLog, it also
// writes every call to it, in order; a test server may write to the same log,
// so that a test sees how window calls and requests interleave.
#pragma once

#include <array>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/interface_columns.h"
#include "catalogue/window_controls.h"

namespace quorvel::testing {

class CallLog final {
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
// "label <text>" (the interface count), "write <control> <text>",
// "charset <r> <charset>", "alias <r> <alias>",
// "message <text>|<title>|<icon>". Reads are not logged.
class FakeWindowControls final : public catalogue::WindowControls {
 public:
  // Cells hold the bytes exactly as written.
  using Row = std::array<std::string, catalogue::interface_column::count>;

  FakeWindowControls() = default;
  explicit FakeWindowControls(CallLog& log) : log_(&log) {}

  // Appends a row without logging it; cells not given stay empty.
  using catalogue::WindowControls::add_row;  // the sink's own, beside the test helper
  void add_row(const std::map<int, std::string>& cells);
  // What the control holds now; "" for a control never written.
  std::string text(std::string_view control) const;

  text::Text read_text(std::string_view control) override;
  void write_text(std::string_view control, std::string_view text) override;
  int selected_row(std::string_view list) override;
  text::Text cell_text(std::string_view list, int row, int column) override;
  void write_cell(std::string_view list, int row, int column, std::string_view text) override;
  int append_row(std::string_view list) override;
  void delete_all_rows(std::string_view list) override;
  text::Text request_charset(std::string_view list, int row) override;
  void write_request_charset(std::string_view list, int row, std::string_view charset) override;
  text::Text request_alias(std::string_view list, int row) override;
  void write_request_alias(std::string_view list, int row, std::string_view alias) override;
  void show_message(std::string_view text, std::string_view title, catalogue::MessageIcon icon) override;

  std::map<std::string, std::string, std::less<>> texts;
  std::vector<Row> rows;
  std::map<int, std::string> charsets;  // by row; cleared with the rows
  std::map<int, std::string> aliases;   // by row; cleared with the rows
  int selected = -1;
  int writes = 0;  // write_text calls

 private:
  void log(std::string entry);
  bool has_cell(int row, int column) const;

  CallLog* log_ = nullptr;
};

}  // namespace quorvel::testing
