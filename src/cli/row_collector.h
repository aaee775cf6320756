// Keeps the rows a catalogue load writes, in memory, in place of the window's list.
#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "catalogue/window_controls.h"
#include "text/text.h"

namespace quorvel::cli {

// One interface row as the loader wrote it.
struct InterfaceEntry {
  static constexpr int column_count = 8;
  std::array<text::Text, column_count> cells;  // laid out as the window's list
  text::Text charset;

  const text::Text& number() const { return cells[0]; }
  const text::Text& name() const { return cells[1]; }
  const text::Text& method() const { return cells[2]; }
  const text::Text& author() const { return cells[3]; }
  const text::Text& version() const { return cells[4]; }
  const text::Text& data_template() const { return cells[5]; }
  const text::Text& api_path() const { return cells[6]; }
};

class RowCollector final : public catalogue::WindowControls {
 public:
  // Told each count the loader writes ahead of a document.
  explicit RowCollector(std::function<void(std::string_view count_text)> on_count = {});

  const std::vector<InterfaceEntry>& entries() const { return entries_; }
  // The loader's message when the index pattern could not run; "" otherwise.
  const text::Text& message() const { return message_; }

  text::Text read_text(std::string_view control) override;
  void write_text(std::string_view control, std::string_view text) override;
  int selected_row(std::string_view list) override;
  text::Text cell_text(std::string_view list, int row, int column) override;
  void write_cell(std::string_view list, int row, int column, std::string_view text) override;
  int append_row(std::string_view list) override;
  void delete_all_rows(std::string_view list) override;
  text::Text request_charset(std::string_view list, int row) override;
  void write_request_charset(std::string_view list, int row, std::string_view charset) override;
  void show_message(std::string_view text, std::string_view title, catalogue::MessageIcon icon) override;

 private:
  std::function<void(std::string_view)> on_count_;
  std::vector<InterfaceEntry> entries_;
  text::Text message_;
};

}  // namespace quorvel::cli
