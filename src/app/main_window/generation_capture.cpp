#include "app/main_window/generation_capture.h"

#include "catalogue/interface_columns.h"
#include "core/history_record.h"

namespace quorvel::app {

HistoryCapture capture_for_history(catalogue::WindowControls& window, int row) {
  namespace control = catalogue::control;
  namespace column = catalogue::interface_column;
  return {window.read_text(control::long_address),
          window.cell_text(control::interface_list, row, column::name),
          window.cell_text(control::interface_list, row, column::method),
          window.cell_text(control::interface_list, row, column::api_path)};
}

RecordedLink record_in_history(HistoryRecorder& history, const HistoryCapture& capture,
                               const core::Generation& generation) {
  const auto entry =
      core::history_entry(capture.long_address.view(), capture.form,
                          {capture.name.view(), capture.method.view(), capture.api_path.view()}, generation,
                          core::history_time_now());
  return entry ? history.record(*entry) : RecordedLink{};
}

}  // namespace quorvel::app
