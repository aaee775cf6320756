// One generation in the real window: from the click on the generate button to
// the short link shown, against a shortening service on 127.0.0.1.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/main_window/main_window.h"
#include "app/qt_test_application.h"
#include "app/scripted_replies.h"
#include "app/ui_event_pump.h"
#include "support/loopback_catalogue.h"

namespace {

using quorvel::testing::LoopbackServer;

void BM_GenerationFromClickToResult(benchmark::State& state) {
  quorvel::testing::qt_application();
  quorvel::app::keep_ui_thread_responsive();
  // Declared ahead of the catalogue and the window, so it is destroyed after them and still
  // answers while they exist.
  LoopbackServer service([](const quorvel::testing::RecordedRequest&) {
    return quorvel::testing::ok_reply(R"({"code":0,"shortUrl":"http://127.0.0.1/s/1"})");
  });
  quorvel::testing::LoopbackCatalogue catalogue(
      {{"service", "POST", "url=$Url$", service.base_url() + "/s"}});
  quorvel::app::MainWindow window(catalogue.base_address());
  window.show();
  auto* list = window.findChild<QTableWidget*>(QString::fromUtf8("超级列表框1"));
  // Waits for the service's row, because the selection below needs a row 0 to exist. A failed load
  // ends the benchmark before its loop.
  if (!QTest::qWaitFor([&] { return window.catalogue_finished() && list->rowCount() == 1; })) {
    state.SkipWithError("the loopback catalogue did not load");
    return;
  }
  list->selectRow(0);
  auto* generate = window.findChild<QPushButton*>(QString::fromUtf8("按钮_生成"));
  auto* result = window.findChild<QLineEdit*>(QString::fromUtf8("编辑框2"));

  for (auto _ : state) {
    state.PauseTiming();
    // Every iteration gets the same link back, so without this clearing a click that did nothing
    // would still pass the check on the previous result.
    result->clear();
    state.ResumeTiming();
    // click() runs the connected slots before it returns, and the result is read straight after it
    // with no further wait. The link therefore has to be shown by the time the click returns.
    generate->click();
    if (result->text() != "http://127.0.0.1/s/1") state.SkipWithError("no short link shown");
  }
}
BENCHMARK(BM_GenerationFromClickToResult)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
