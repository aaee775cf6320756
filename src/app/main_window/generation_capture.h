// What the history keeps of a window generation, read from the window when
// the button is clicked, and handed to the recorder once the reply is in.
#pragma once

#include "app/history/history_recorder.h"
#include "catalogue/window_controls.h"
#include "core/generation.h"
#include "text/text.h"

namespace quorvel::app {

struct HistoryCapture {
  text::Text long_address;  // GBK, as the window holds it, unless `form` says UTF-8
  text::Text name;
  text::Text method;
  text::Text api_path;
  core::AddressForm form = core::AddressForm::gbk;
};

HistoryCapture capture_for_history(catalogue::WindowControls& window, int row);

// Records the generation when it gave a short link; the link's handle, or
// null when nothing was recorded.
RecordedLink record_in_history(HistoryRecorder& history, const HistoryCapture& capture,
                               const core::Generation& generation);

}  // namespace quorvel::app
