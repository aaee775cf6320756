/*
 * Splits history keeping into a copy made before the request and an entry built from that copy and
 * the outcome afterwards.
 */
#include "app/main_window/generation_capture.h"

#include "core/history_record.h"

namespace quorvel::app {

HistoryCapture capture_for_history(const GenerationInput& input) {
  // The initialiser stops before `form`, which therefore keeps its default, AddressForm::gbk.
  return {input.long_address, input.service, input.request.method, input.request.api_path};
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
