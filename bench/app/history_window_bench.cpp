// Opening the history window, from its construction to its first rows drawn,
// on histories of 100 and 100,000 links; the memory it holds follows the rows
// fetched, not the rows kept.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <fstream>

#include "app/history/history_recorder.h"
#include "app/history/history_window.h"
#include "app/qt_test_application.h"
#include "app/recording_opener.h"
#include "support/history_rows.h"
#include "support/temp_folder.h"

namespace {

// The second number in statm is the resident size in pages. With 4,096-byte pages the factor is 4,
// so 2,500 pages give 10,000 KiB.
long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_OpenHistoryWindow(benchmark::State& state) {
  quorvel::testing::qt_application();
  // Declared first so that it is destroyed last, after the recorder and the store that use the
  // database inside it.
  const quorvel::testing::TempFolder folder;
  const auto file = folder.path() / "history.sqlite3";
  quorvel::testing::fill_history(file, static_cast<int>(state.range(0)));
  auto store = std::make_shared<quorvel::history::Store>(file);
  quorvel::app::HistoryRecorder recorder(store, nullptr);
  auto opener = std::make_shared<quorvel::testing::RecordingOpener>();

  long growth = 0;
  int rows_held = 0;
  for (auto _ : state) {
    const long before = resident_kib();
    auto* window = new quorvel::app::HistoryWindow(recorder, opener, nullptr);
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) state.SkipWithError("the window was not shown");
    auto* table = window->findChild<QTableView*>(QStringLiteral("历史_列表"));
    // repaint() paints at once instead of queueing an update, so drawing the first rows falls
    // inside the timed part.
    table->viewport()->repaint();
    state.PauseTiming();
    // Read while the window is still alive. Both values are overwritten on each pass, so the
    // counters report the last iteration, where the heap may already reuse memory freed by earlier
    // windows.
    growth = resident_kib() - before;
    // The model's row count covers the rows it has fetched so far, which is how the counter can
    // stay below the number of links in the file.
    rows_held = table->model()->rowCount();
    delete window;
    state.ResumeTiming();
  }
  state.counters["rows_held"] = rows_held;
  state.counters["rss_growth_kib"] = static_cast<double>(growth);
}
BENCHMARK(BM_OpenHistoryWindow)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
