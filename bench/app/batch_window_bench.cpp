// The batch window while results arrive: the longest the event loop is held
// up while 1,000 rows come in from a loopback service that answers each
// after 20 ms, four requests at a time; and the memory the window holds once
// 10,000 rows have arrived.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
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

// Runs a batch of `links` links; returns the longest gap between two turns of the event loop, in ms.
double run_batch(int links, int parallel, std::chrono::milliseconds delay, quorvel::app::BatchWindow** kept) {
  NumberingService service(delay);
  quorvel::core::BatchOptions options;
  options.verify = false;
  options.parallel = parallel;
  auto* window = new quorvel::app::BatchWindow({service.service()}, 0, options, {}, nullptr);
  window->show();
  window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_批量文本"))->setPlainText(text_of_links(links));
  QElapsedTimer clock;
  qint64 longest = 0;
  qint64 last = 0;
  QTimer turns;
  turns.setInterval(0);
  QObject::connect(&turns, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  clock.start();
  turns.start();
  window->start();
  const bool finished = QTest::qWaitFor([window] { return !window->running(); }, 600'000);
  turns.stop();
  if (!finished) std::fprintf(stderr, "batch window bench: the batch did not finish in 10 minutes\n");
  if (kept) {
    *kept = window;
  } else {
    delete window;
  }
  return static_cast<double>(longest) / 1e6;
}

void BM_LongestStallWhile1000RowsArrive(benchmark::State& state) {
  quorvel::testing::qt_application();
  double longest = 0;
  for (auto _ : state) longest = std::max(longest, run_batch(1000, 4, 20ms, nullptr));
  state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_LongestStallWhile1000RowsArrive)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MemoryAfter10000Rows(benchmark::State& state) {
  quorvel::testing::qt_application();
  long growth = 0;
  double longest = 0;
  for (auto _ : state) {
    const long before = resident_kib();
    quorvel::app::BatchWindow* window = nullptr;
    longest = run_batch(10'000, 16, 0ms, &window);
    growth = resident_kib() - before;
    delete window;
  }
  state.counters["resident_growth_kib"] = static_cast<double>(growth);
  state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_MemoryAfter10000Rows)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
