// The main window's controls as the catalogue loader and the generation logic
// see them: each call addresses a control by its name and runs on the
// user-interface thread, with the calling thread waiting when it is another.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "catalogue/window_controls.h"

class QTableWidget;

namespace quorvel::app {

class QtWindowControls final : public catalogue::WindowControls {
 public:
  // Once the window is gone every call does nothing and reads "" or -1.
  explicit QtWindowControls(QWidget* window) : window_(window) {}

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
  // The count label, shortened with "…" when it does not fit; the whole text
  // is then its tooltip.
  void show_load_status(std::string_view text) override;

 private:
  void on_ui_thread(const std::function<void(QWidget& window)>& action);
  QTableWidget* list_named(QWidget& window, std::string_view name) const;
  // Text kept out of sight on a row's first cell, under an item data role.
  text::Text row_data(std::string_view list, int row, int role);
  void write_row_data(std::string_view list, int row, int role, std::string_view text);

  QPointer<QWidget> window_;  // read on the user-interface thread only
};

}  // namespace quorvel::app
