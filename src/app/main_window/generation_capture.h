// What the history keeps of a window generation, taken from what the click
// read, and handed to the recorder once the reply is in.
#pragma once

#include "app/history/history_recorder.h"
#include "app/short_link_generation.h"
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

HistoryCapture capture_for_history(const GenerationInput& input);

// Records the generation when it gave a short link; the link's handle, or
// null when nothing was recorded.
RecordedLink record_in_history(HistoryRecorder& history, const HistoryCapture& capture,
                               const core::Generation& generation);

}  // namespace quorvel::app
