// The batch window while results arrive: the longest the event loop is held
// up while 1,000 rows come in from a loopback service that answers each
// after 20 ms, four requests at a time; and the memory once 10,000 rows have
// arrived: the heap the window holds, and the resident growth of the whole
// process (its loopback service and the batch's threads included).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "app/batch/batch_window.h"
#include "app/qt_test_application.h"
#include "support/loopback_server.h"

namespace {

using namespace std::chrono_literals;

long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class NumberingService {
 public:
  explicit NumberingService(std::chrono::milliseconds delay)
      : server_([this, delay](const quorvel::testing::RecordedRequest&) {
          std::this_thread::sleep_for(delay);
          return quorvel::testing::ScriptedReply{quorvel::testing::http_reply(
              200, "OK", R"({"shorturl":"https://s.example/)" + std::to_string(++count_) + "\"}")};
        }) {}
  quorvel::app::BatchService service() const {
    quorvel::app::BatchService service;
    service.request = {"GET", "$Url$", server_.base_url() + "/s?u=", "UTF-8"};
    service.name = "bench";
    return service;
  }

 private:
  std::atomic<int> count_{0};
  quorvel::testing::LoopbackServer server_;
};

QString text_of_links(int count) {
  QString text;
  for (int i = 0; i < count; ++i)
    text +=
        QString::fromUtf8("第 %1 条：https://example.com/articles/%1/a-long-path?ref=newsletter，").arg(i);
  return text;
}

struct BatchFigures {
  double longest_stall_ms = 0;
  // The same in CPU time of the window's thread: what the window itself does
  // between two turns, without the waits for the CPU others take on a busy machine.
  double longest_stall_cpu_ms = 0;
  long text_kib = 0;  // resident growth once the window shows the text
  long rows_kib = 0;  // resident growth from then until every row has arrived
};

qint64 thread_cpu_ns() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Heap in use, freed or not yet returned memory left out.
std::size_t heap_in_use_kib() {
  const struct mallinfo2 info = mallinfo2();
  return (info.uordblks + info.hblkhd) / 1024;
}

// Turns the event loop for `duration`, or until `window` finishes its batch; false when it timed out.
bool turn_event_loop(std::chrono::milliseconds duration, const quorvel::app::BatchWindow* window = nullptr) {
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
  if (window)
    QObject::connect(window, &quorvel::app::BatchWindow::finished_batch, &loop, [&loop] { loop.exit(0); });
  timeout.start(duration);
  return loop.exec() == 0;
}

// Runs a batch of `links` links. The text is laid out before the clock starts:
// the stall is what 开始, the arriving rows and the end of the batch hold up,
// measured in a real event loop (QTest::qWaitFor sleeps 10 ms a turn).
BatchFigures run_batch(int links, int parallel, std::chrono::milliseconds delay,
                       quorvel::app::BatchWindow** kept) {
  NumberingService service(delay);
  quorvel::core::BatchOptions options;
  options.verify = false;
  options.parallel = parallel;
  BatchFigures figures;
  const long before = resident_kib();
  auto* window = new quorvel::app::BatchWindow({service.service()}, 0, options, {}, nullptr);
  window->show();
  window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_批量文本"))->setPlainText(text_of_links(links));
  turn_event_loop(500ms);
  const long settled = resident_kib();
  figures.text_kib = settled - before;

  QElapsedTimer clock;
  qint64 longest = 0;
  qint64 last = 0;
  qint64 longest_cpu = 0;
  qint64 last_cpu = thread_cpu_ns();
  QTimer turns;
  turns.setInterval(0);
  QObject::connect(&turns, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
    const qint64 now_cpu = thread_cpu_ns();
    longest_cpu = std::max(longest_cpu, now_cpu - last_cpu);
    last_cpu = now_cpu;
  });
  QTimer::singleShot(0, window, [window] { window->start(); });
  clock.start();
  turns.start();
  const bool finished = turn_event_loop(600s, window);
  turn_event_loop(100ms);  // what the end repaints
  turns.stop();
  if (!finished) std::fprintf(stderr, "batch window bench: the batch did not finish in 10 minutes\n");
  figures.longest_stall_ms = static_cast<double>(longest) / 1e6;
  figures.longest_stall_cpu_ms = static_cast<double>(longest_cpu) / 1e6;
  figures.rows_kib = resident_kib() - settled;
  if (kept) {
    *kept = window;
  } else {
    delete window;
  }
  return figures;
}

void BM_LongestStallWhile1000RowsArrive(benchmark::State& state) {
  quorvel::testing::qt_application();
  double longest = 0;
  double longest_cpu = 0;
  for (auto _ : state) {
    const BatchFigures figures = run_batch(1000, 4, 20ms, nullptr);
    longest = std::max(longest, figures.longest_stall_ms);
    longest_cpu = std::max(longest_cpu, figures.longest_stall_cpu_ms);
  }
  state.counters["longest_stall_ms"] = longest;
  state.counters["longest_stall_cpu_ms"] = longest_cpu;
}
BENCHMARK(BM_LongestStallWhile1000RowsArrive)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MemoryAfter10000Rows(benchmark::State& state) {
  quorvel::testing::qt_application();
  BatchFigures figures;
  std::size_t window_heap = 0;
  for (auto _ : state) {
    quorvel::app::BatchWindow* window = nullptr;
    figures = run_batch(10'000, 16, 0ms, &window);
    const std::size_t with_window = heap_in_use_kib();
    delete window;
    window_heap = with_window - std::min(with_window, heap_in_use_kib());
  }
  state.counters["window_heap_kib"] = static_cast<double>(window_heap);
  state.counters["resident_growth_kib"] = static_cast<double>(figures.text_kib + figures.rows_kib);
  state.counters["text_growth_kib"] = static_cast<double>(figures.text_kib);
  state.counters["rows_growth_kib"] = static_cast<double>(figures.rows_kib);
  state.counters["longest_stall_ms"] = figures.longest_stall_ms;
  state.counters["longest_stall_cpu_ms"] = figures.longest_stall_cpu_ms;
}
BENCHMARK(BM_MemoryAfter10000Rows)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
