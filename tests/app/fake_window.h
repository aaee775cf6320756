// A WindowControls that keeps its controls in memory, for the logic tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "catalogue/window_controls.h"

namespace quorvel::testing {

class FakeWindow final : public catalogue::WindowControls {
 public:
  static constexpr int column_count = 8;

  // Appends a row; cells not given stay empty.
  void add_row(std::map<int, text::Text> cells);

  text::Text read_text(std::string_view control) override;
  void write_text(std::string_view control, std::string_view text) override;
  int selected_row(std::string_view list) override;
  text::Text cell_text(std::string_view list, int row, int column) override;
  void write_cell(std::string_view list, int row, int column, std::string_view text) override;
  int append_row(std::string_view list) override;
  void delete_all_rows(std::string_view list) override;
  void show_message(std::string_view text, std::string_view title, catalogue::MessageIcon icon) override;

  std::map<std::string, text::Text, std::less<>> texts;
  std::vector<std::vector<text::Text>> rows;
  int selected = -1;
  int writes = 0;  // write_text calls
};

}  // namespace quorvel::testing
