/*
 * Runs shortenings for callers outside the window and answers each through a callback. A request
 * passes admission, waits by timer for the catalogue, gets a row of the list and is copied with
 * the window's settings into a pool thread, which posts the result back to the application's
 * thread, where the history is written and the caller answered. The count of open requests ties
 * this together: admission raises it, an answer lowers it, and closing waits for zero. That count
 * has no lock, so calls belong on the object's own thread.
 */
#include "app/desktop/outside_shortening.h"

#include <QCoreApplication>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <utility>

#include "app/desktop/links_in_text.h"
#include "app/generation_note.h"
#include "app/history/history_recorder.h"
#include "app/link/link_check_note.h"
#include "app/main_window/generation_capture.h"
#include "app/main_window/main_window.h"
#include "app/qt_text.h"
#include "app/short_link_generation.h"
#include "catalogue/interface_columns.h"
#include "core/link_check.h"
#include "core/web_address.h"

namespace quorvel::app {
namespace {

namespace control = catalogue::control;
namespace column = catalogue::interface_column;

// The catalogue loader ends on its own time-outs; this only keeps a caller from waiting forever.
constexpr auto catalogue_wait_step = std::chrono::milliseconds(50);
// 2400 waits of 50 ms make two minutes.
constexpr int catalogue_waits = 2400;

int list_rows(MainWindow& window) {
  const auto* list = window.findChild<QTableWidget*>(QString::fromUtf8("超级列表框1"));
  return list ? list->rowCount() : 0;
}

// What the worker brings back: `took` covers the generation without the check, and `check` is
// empty when checking is off or no short link came.
struct Finished {
  core::Generation generation;
  std::optional<core::LinkCheck> check;
  std::chrono::milliseconds took{};
};

OutsideOutcome describe(const Finished& finished, const QString& service) {
  OutsideOutcome outcome;
  const core::Generation& generation = finished.generation;
  if (generation.has_short_link()) {
    outcome.link = to_qstring(generation.shown.view());
  } else if (!generation.sent && generation.key_failure.empty()) {
    outcome.error = QString::fromUtf8("所选接口的请求方式既不是 GET 也不是 POST，未发送请求");
  } else {
    // The placeholder is empty when the note finds nothing wrong with the reply, yet no short link
    // came; the caller must still get a reason.
    outcome.error = describe_generation(generation, service, finished.took).placeholder;
    if (outcome.error.isEmpty()) outcome.error = QString::fromUtf8("回复中没有短链");
  }
  if (finished.check) {
    outcome.verdict = QString::fromUtf8(core::verdict_word(finished.check->verdict).data());
    outcome.check_words = describe_check(*finished.check).tooltip;
  }
  return outcome;
}

}  // namespace

OutsideShortening::OutsideShortening(MainWindow& window, std::optional<std::string> default_service,
                                     bool link_check, QObject* parent)
    : QObject(parent),
      window_(&window),
      default_service_(std::move(default_service)),
      link_check_(link_check),
      address_threads_(new QThreadPool(this)),
      text_threads_(new QThreadPool(this)) {
  address_threads_->setMaxThreadCount(parallel_);
  text_threads_->setMaxThreadCount(1);
}

// Addresses and texts share one count. With 4 parallel requests the limit is 4 + 64 = 68: the 68th
// is taken, the next is busy until an answer frees a place. Each one taken must be matched by one
// answered(), or its place stays occupied.
Admission OutsideShortening::admit() {
  if (closing_) return Admission::closing;
  if (open_ >= std::clamp(parallel_, 1, core::most_parallel_requests) + most_waiting) return Admission::busy;
  ++open_;
  return Admission::taken;
}

void OutsideShortening::answered() {
  --open_;
  // The callback is moved out before it runs, so it is called once even if it leads back into this
  // object.
  if (open_ == 0 && all_answered_) std::exchange(all_answered_, {})();
}

// closing_ is set first so that nothing new is admitted while the open ones drain. Requests still
// waiting for the catalogue fail at their next timer step, a text's batch sees the stop flag, and
// an address already handed to the pool runs to its end.
void OutsideShortening::finish_open(std::function<void()> then) {
  closing_ = true;
  stop_texts_->store(true);
  if (open_ == 0) return then();
  all_answered_ = std::move(then);
}

Admission OutsideShortening::shorten(const QString& address, const QString& service,
                                     std::function<void(const OutsideOutcome&)> then) {
  const Admission admission = admit();
  if (admission != Admission::taken) return admission;
  // The caller hears its outcome before the count drops, so the closing callback comes after the
  // last answer. The pointer is guarded because `then` may delete this object.
  const auto answer = [self = QPointer(this), then = std::move(then)](const OutsideOutcome& outcome) {
    then(outcome);
    if (self) self->answered();
  };
  // Refused without waiting for the catalogue; `then` has already run when taken is returned,
  // which callers must allow for.
  if (!core::read_web_address(address.toStdString())) {
    answer({{}, {}, {}, QString::fromUtf8("不是 http 或 https 网址，未发送请求")});
    return admission;
  }
  when_listed(
      service, [=, this](int row) { send(address, row, answer); },
      [answer](const QString& error) {
        answer({{}, {}, {}, error});
      },
      catalogue_waits);
  return admission;
}

Admission OutsideShortening::shorten_links_in(const QString& text,
                                              std::function<void(const OutsideTextOutcome&)> then) {
  const Admission admission = admit();
  if (admission != Admission::taken) return admission;
  const auto answer = [self = QPointer(this), then = std::move(then)](const OutsideTextOutcome& outcome) {
    then(outcome);
    if (self) self->answered();
  };
  when_listed(
      QString(), [=, this](int row) { send_text(text, row, answer); },
      [text, answer](const QString& error) {
        answer({text, 0, 0, {}, error, {}});
      },
      catalogue_waits);
  return admission;
}

// The thread count is held within bounds: 0 gives one thread, 40 gives the most allowed. Batches
// already handed over keep the values copied when they were sent.
void OutsideShortening::set_batch_settings(int parallel, bool strip_tracking) {
  parallel_ = parallel;
  strip_tracking_ = strip_tracking;
  address_threads_->setMaxThreadCount(std::clamp(parallel, 1, core::most_parallel_requests));
}

// An explicit name comes before the default, and an empty default counts as none. A name missing
// from the list is an error, not a reason to use another service; of two rows with the same name
// the first is taken.
std::optional<int> OutsideShortening::chosen_row(const QString& service, QString& error) const {
  const int rows = list_rows(*window_);
  const QString name = !service.isEmpty() ? service
                       : default_service_ ? QString::fromStdString(*default_service_)
                                          : QString();
  if (!name.isEmpty()) {
    for (int row = 0; row < rows; ++row)
      if (to_qstring(window_->controls().cell_text(control::interface_list, row, column::name).view()) ==
          name)
        return row;
    error = QString::fromUtf8("列表中没有名为“%1”的短链服务").arg(name);
    return std::nullopt;
  }
  if (rows == 0) {
    error = QString::fromUtf8("短链服务列表是空的");
    return std::nullopt;
  }
  const int selected = window_->controls().selected_row(control::interface_list);
  return selected >= 0 ? selected : 0;
}

// Looks again after each step until the catalogue has finished; when the waits run out it goes on
// with whatever rows are there. Closing is tested at each step, so a waiting request is answered
// and not left hanging.
void OutsideShortening::when_listed(const QString& service, Go go, Fail fail, int waits_left) {
  if (!window_ || closing_) return fail(QString::fromUtf8("窗口已关闭"));
  if (!window_->catalogue_finished() && waits_left > 0) {
    QTimer::singleShot(catalogue_wait_step, this,
                       [=, this] { when_listed(service, go, fail, waits_left - 1); });
    return;
  }
  QString error;
  const std::optional<int> row = chosen_row(service, error);
  if (!row) return fail(error);
  go(*row);
}

// The window is read here, before the work is handed over; the worker gets copies and touches no
// widget.
void OutsideShortening::send(const QString& address, int row,
                             std::function<void(const OutsideOutcome&)> then) {
  catalogue::WindowControls& controls = window_->controls();
  const GenerationInput input{
      row_request(controls, row, [this](int r) { return window_->own_request_parts(r); }),
      text::Text(address.toStdString()),
      controls.cell_text(catalogue::control::interface_list, row, catalogue::interface_column::name)};
  const core::RequestDescription& request = input.request;
  HistoryCapture capture = capture_for_history(input);
  // The address was turned into UTF-8 above, so the history entry and the request must both be
  // told that form.
  capture.form = core::AddressForm::utf8;
  core::GenerationOptions options;
  options.proxy = text::Text(window_->proxy());
  options.address_form = core::AddressForm::utf8;
  core::LinkRequestOptions check_options;
  check_options.proxy = options.proxy;
  const bool check = link_check_;
  const QPointer<OutsideShortening> self(this);
  const QString service_name = to_qstring(capture.name.view());

  const auto arrived = [self, capture, service_name, then](const Finished& finished) {
    if (!self || !self->window_) return;
    // The entry comes first because the verdict is attached to the record just made; without a
    // record there is nothing to attach it to.
    if (const QPointer<HistoryRecorder> history = self->window_->history_recorder()) {
      const RecordedLink recorded = record_in_history(*history, capture, finished.generation);
      if (recorded && finished.check)
        history->set_verification(recorded, core::verdict_word(finished.check->verdict));
    }
    then(describe(finished, service_name));
  };
  address_threads_->start([request, options, check_options, check, address = capture.long_address, arrived] {
    const auto start = std::chrono::steady_clock::now();
    Finished finished;
    finished.generation = core::generate(request, address.view(), options);
    finished.took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (check && finished.generation.has_short_link())
      finished.check = core::check_link(finished.generation.shown.view(), address.view(), check_options);
    // Posted to the application because this object may be gone by then; the guarded pointer is
    // looked at only once the call arrives there.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [arrived, finished] { arrived(finished); }, Qt::QueuedConnection);
  });
}

void OutsideShortening::send_text(const QString& text, int row,
                                  std::function<void(const OutsideTextOutcome&)> then) {
  catalogue::WindowControls& controls = window_->controls();
  const auto cell = [&](int column) {
    return controls.cell_text(control::interface_list, row, column).str();
  };
  TextService service{row_request(controls, row, [this](int r) { return window_->own_request_parts(r); }),
                      cell(column::name), cell(column::method), cell(column::api_path)};
  // These are the worker's own copies. The stop flag is held by shared pointer because the pools,
  // as child objects, are deleted after this object's members, and a batch may still read the flag
  // then.
  core::BatchOptions options;
  options.generation.proxy = text::Text(window_->proxy());
  options.verify = link_check_;
  options.link_requests.proxy = options.generation.proxy;
  options.parallel = parallel_;
  options.strip_tracking = strip_tracking_;
  // Closing sends no new request; those open finish and are kept.
  options.cancelled = [stop = stop_texts_] { return stop->load(); };
  const QPointer<OutsideShortening> self(this);

  // Each link made is kept as it arrives, as the batch window keeps it, so an early quit loses none.
  const KeepInHistory keep = [self](history::NewEntry entry) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, entry = std::move(entry)] {
          if (!self || !self->window_) return;
          if (const QPointer<HistoryRecorder> history = self->window_->history_recorder())
            history->record(entry);
        },
        Qt::QueuedConnection);
  };
  const auto arrived = [self, then](const LinksReplaced& replaced) {
    if (!self || !self->window_) return;
    QStringList links;
    for (const std::string& link : replaced.links) links << QString::fromStdString(link);
    then({QString::fromStdString(replaced.text), replaced.summary.made, replaced.summary.failed,
          replaced.first_failure, QString(), links});
  };
  text_threads_->start(
      [utf8 = text.toStdString(), service = std::move(service), options = std::move(options), keep, arrived] {
        const LinksReplaced replaced = replace_links_in_text(utf8, service, options, keep);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [arrived, replaced] { arrived(replaced); }, Qt::QueuedConnection);
      });
}

}  // namespace quorvel::app
