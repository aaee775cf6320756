// One click on the generate button as the window carries it out: busy while
// the generation waits for its reply, then what became of it beside the result box.
#pragma once

#include <QPointer>
#include <string_view>

#include "app/history/history_recorder.h"
#include "app/main_window/busy_indicator.h"
#include "app/main_window/result_box_actions.h"
#include "app/short_link_generation.h"
#include "catalogue/window_controls.h"

namespace quorvel::app {

// result_box may be gone by the time the reply arrives; then only the box's text is written.
// proxy: host:port for the request, "" for none. A generation that gives a
// short link goes into the history, when there is one, and so does its check.
// custom_name: the short link's name chosen by the user, "" for none; a name
// the interface does not take is refused with a message, and nothing is sent.
void run_generation(catalogue::WindowControls& window, BusyIndicator& busy,
                    QPointer<ResultBoxActions> result_box, std::string_view proxy = "",
                    QPointer<HistoryRecorder> history = {}, const OwnRequestLookup& own = {},
                    std::string_view custom_name = "");

}  // namespace quorvel::app
