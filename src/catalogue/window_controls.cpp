/*
 * Maps the row sink calls of a catalogue load onto the window's general operations, with the
 * interface list and count label as fixed targets, so an implementation supplies just the general
 * ones.
 */
#include "catalogue/window_controls.h"

namespace quorvel::catalogue {

void WindowControls::clear_rows() { delete_all_rows(control::interface_list); }

void WindowControls::write_count(std::string_view text) { write_text(control::interface_count, text); }

int WindowControls::add_row() { return append_row(control::interface_list); }

void WindowControls::write_row_cell(int row, int column, std::string_view text) {
  write_cell(control::interface_list, row, column, text);
}

void WindowControls::write_row_charset(int row, std::string_view charset) {
  write_request_charset(control::interface_list, row, charset);
}

void WindowControls::write_row_alias(int row, std::string_view alias) {
  write_request_alias(control::interface_list, row, alias);
}

void WindowControls::show_pattern_failure(std::string_view text, std::string_view title) {
  show_message(text, title, MessageIcon::stop);
}

// Shares the label with write_count, so whichever of the two is called last is what the user sees.
void WindowControls::show_load_status(std::string_view text) { write_text(control::interface_count, text); }

}  // namespace quorvel::catalogue
