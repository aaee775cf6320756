/*
 * Carries one generation from the selected row to the result box and the history. It marks the
 * window busy, copies the service's name and the history data out of the window, then calls
 * generate_short_link and waits for its outcome. The elapsed time covers that call alone.
 */
#include "app/main/generation_run.h"

#include "app/history/generation_capture.h"
#include "app/qt_text.h"
#include "app/short_link_generation.h"
#include "catalogue/interface_columns.h"

namespace quorvel::app {
void run_generation(catalogue::WindowControls& window, BusyIndicator& busy,
                    QPointer<ResultBoxActions> result_box, std::string_view proxy,
                    QPointer<HistoryRecorder> history, const OwnRequestLookup& own) {
  const BusyIndicator::Scope waiting(busy);
  namespace control = catalogue::control;
  const int row = window.selected_row(control::interface_list);
  const QString service =
      to_qstring(window.cell_text(control::interface_list, row, catalogue::interface_column::name));

  // Read before the wait: the user may pick another row or type meanwhile.
  const HistoryCapture capture = capture_for_history(window, row);
  const auto start = std::chrono::steady_clock::now();
  const core::Generation generation = generate_short_link(window, proxy, own);
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // Both are guarded pointers, tested only now because either object may have been destroyed
  // during the wait.
  if (result_box) result_box->show_outcome(generation, service, took);
  if (history) record_in_history(*history, capture, generation);
}

}  // namespace quorvel::app
