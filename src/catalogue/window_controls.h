// The window operations the catalogue loader and the generation logic need,
// addressed by control name. The Qt window implements them; tests fake them.
#pragma once

#include <string_view>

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
class WindowControls {
 public:
  virtual ~WindowControls() = default;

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

  // A modal message box with one OK button; returns when it is dismissed.
  virtual void show_message(std::string_view text, std::string_view title, MessageIcon icon) = 0;
};

}  // namespace quorvel::catalogue
