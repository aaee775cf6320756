// The window operations the catalogue loader and the generation logic need,
// addressed by control name. The Qt window implements them; tests fake them.
// As a RowSink, the window shows a load in its interface list and count label.
#pragma once

#include <string_view>

#include "catalogue/row_sink.h"
#include "text/text.h"

namespace quorvel::catalogue {

// Control names of the main window (UTF-8 identifiers, not Text).
namespace control {
inline constexpr std::string_view long_address = "编辑框1";
inline constexpr std::string_view short_link = "编辑框2";
inline constexpr std::string_view generate_button = "按钮_生成";
inline constexpr std::string_view interface_list = "超级列表框1";
inline constexpr std::string_view interface_count = "标签_接口数量";
inline constexpr std::string_view window = "";  // the main window's caption
}  // namespace control

enum class MessageIcon { information, stop };

// Every text crossing this interface is GBK. Calls may come from any thread;
// an implementation carries each one out on the user-interface thread and
// returns when it is done.
class WindowControls : public RowSink {
 public:
  // Edit box text, label caption or (control::window) the window caption.
  virtual text::Text read_text(std::string_view control) = 0;
  virtual void write_text(std::string_view control, std::string_view text) = 0;

  // List view: the 0-based first selected row in list order, or -1.
  virtual int selected_row(std::string_view list) = 0;
  // "" when there is no such row or column.
  virtual text::Text cell_text(std::string_view list, int row, int column) = 0;
  virtual void write_cell(std::string_view list, int row, int column, std::string_view text) = 0;
  // Appends a row with empty cells and returns its 0-based position.
  virtual int append_row(std::string_view list) = 0;
  virtual void delete_all_rows(std::string_view list) = 0;
  // The charset a row's request encodes the long address in; "" when its
  // document named none. Kept with the row, never shown as a column.
  virtual text::Text request_charset(std::string_view list, int row) = 0;
  virtual void write_request_charset(std::string_view list, int row, std::string_view charset) = 0;
  // The row's Alias text; "" when its document has none. Kept like the charset.
  virtual text::Text request_alias(std::string_view list, int row) = 0;
  virtual void write_request_alias(std::string_view list, int row, std::string_view alias) = 0;

  // A modal message box with one OK button; returns when it is dismissed.
  virtual void show_message(std::string_view text, std::string_view title, MessageIcon icon) = 0;

  // RowSink: the interface list and the count label.
  void clear_rows() final;
  void write_count(std::string_view text) final;
  int add_row() final;
  void write_row_cell(int row, int column, std::string_view text) final;
  void write_row_charset(int row, std::string_view charset) final;
  void write_row_alias(int row, std::string_view alias) final;
  void show_pattern_failure(std::string_view text, std::string_view title) final;
  // The count label; a window may add a tooltip for a text that does not fit.
  void show_load_status(std::string_view text) override;
};

}  // namespace quorvel::catalogue
