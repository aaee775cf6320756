/*
 * Takes one click from reading the window to showing, recording and checking the link. Everything
 * after the wait works from the copied input, and the QPointers are tested again before use.
 */
#include "app/main_window/generation_run.h"

#include "app/main_window/generation_capture.h"
#include "app/qt_text.h"
#include "app/short_link_generation.h"

namespace quorvel::app {
void run_generation(catalogue::WindowControls& window, BusyIndicator& busy,
                    QPointer<ResultBoxActions> result_box, std::string_view proxy,
                    QPointer<HistoryRecorder> history, const OwnRequestLookup& own,
                    std::string_view custom_name) {
  const BusyIndicator::Scope waiting(busy);
  if (result_box) result_box->forget_check();
  // Read before the wait: the user may pick another row or type meanwhile.
  const GenerationInput input = read_generation_input(window, own);
  const HistoryCapture capture = capture_for_history(input);
  // A steady clock, so a change of the system time during the wait cannot distort the duration.
  const auto start = std::chrono::steady_clock::now();
  const core::Generation generation = generate_short_link(window, input, proxy, custom_name);
  // A refused name ends the run here: the user gets a message, and the history and the result
  // box's outcome are left alone.
  if (generation.name_refusal != core::NameRefusal::none) {
    const QString why = generation.name_refusal == core::NameRefusal::not_offered
                            ? QString::fromUtf8("所选服务不支持自定义短链，未发送请求。")
                            : QString::fromUtf8("短链名称须为 1 到 64 个字母、数字、_ 或 -，未发送请求。");
    window.show_message(to_gbk(why).view(), to_gbk(QString::fromUtf8("自定义短链")).view(),
                        catalogue::MessageIcon::information);
    return;
  }
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // Recorded before the result box is tested, so a link still reaches the history when the box is
  // gone.
  const RecordedLink recorded = history ? record_in_history(*history, capture, generation) : RecordedLink{};
  if (!result_box) return;
  result_box->show_outcome(generation, to_qstring(input.service), took);
  // The verdict comes through a callback that holds its own QPointer and handle; it does nothing
  // if the recorder has gone or nothing was recorded.
  result_box->check_link(generation, capture.long_address, [history, recorded](const core::LinkCheck& check) {
    if (history && recorded) history->set_verification(recorded, core::verdict_word(check.verdict));
  });
}

}  // namespace quorvel::app
