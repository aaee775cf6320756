// "Shorten the clipboard" against a shortening service on 127.0.0.1: from the
// request (over the session bus when there is one) to the short link on the
// clipboard, beside the generation alone through the core, so the cost of the
// way there shows as the difference.
#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/bus/bus_service.h"
#include "app/desktop/desktop_session.h"
#include "app/main_window/main_window.h"
#include "app/qt_test_application.h"
#include "app/scripted_replies.h"
#include "app/ui_event_pump.h"
#include "app/window_resources.h"
#include "core/generation.h"
#include "support/loopback_catalogue.h"

namespace {

using quorvel::testing::LoopbackServer;

// Must stay the same as the shortUrl in the reply service() sends, since the clipboard benchmark
// compares the clipboard's text with this value.
const char* const short_link = "http://127.0.0.1/s/1";

// The server starts on the first call and lives until the process ends, so both benchmarks talk to
// the same port. Both first call it while setting up, ahead of their loops, which keeps its start
// out of the figures.
LoopbackServer& service() {
  static LoopbackServer server([](const quorvel::testing::RecordedRequest&) {
    return quorvel::testing::ok_reply(R"({"code":0,"shortUrl":"http://127.0.0.1/s/1"})");
  });
  return server;
}

// The baseline: the same POST template and the same server as the clipboard run, but with no
// window, session or clipboard in between. The request is built once, so an iteration times
// generate() alone.
void BM_GenerationAlone(benchmark::State& state) {
  quorvel::core::RequestDescription request;
  request.method = quorvel::text::Text("POST");
  request.data_template = quorvel::text::Text("url=$Url$");
  request.api_path = quorvel::text::Text(service().base_url() + "/s");
  for (auto _ : state) {
    const auto generation = quorvel::core::generate(request, "https://example.com/long");
    if (!generation.has_short_link()) state.SkipWithError("no short link");
  }
}
BENCHMARK(BM_GenerationAlone)->Unit(benchmark::kMillisecond);

void BM_ShortenClipboardToClipboard(benchmark::State& state) {
  quorvel::testing::qt_application();
  quorvel::app::keep_ui_thread_responsive();
  quorvel::testing::LoopbackCatalogue catalogue(
      {{"service", "POST", "url=$Url$", service().base_url() + "/s"}});
  quorvel::app::MainWindow window(catalogue.base_address());
  auto* list = window.findChild<QTableWidget*>(QString::fromUtf8("超级列表框1"));
  // The catalogue loads through the event loop, which qWaitFor keeps turning. Both conditions
  // matter: a load that finished without the one expected row would leave no service to shorten
  // with.
  if (!QTest::qWaitFor([&] { return window.catalogue_finished() && list->rowCount() == 1; })) {
    state.SkipWithError("the loopback catalogue did not load");
    return;
  }
  auto* session = new quorvel::app::DesktopSession(window, {}, false, true);
  // A connection under its own name is separate from the process's default session bus connection,
  // so the request really travels over the bus although caller and session share one process.
  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "bench_caller");
  const bool over_bus = other.isConnected();
  state.SetLabel(over_bus ? "over the session bus" : "no session bus: called directly");
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (auto _ : state) {
    state.PauseTiming();
    // The previous iteration left the short link on the clipboard, so the long address has to be
    // put back, off the clock, before each request.
    clipboard->setText(QStringLiteral("https://example.com/long"));
    state.ResumeTiming();
    if (over_bus) {
      // NoBlock sends the call without waiting for a reply. The session was made on this thread,
      // so waiting here could hold up the very event loop that has to serve the request.
      other.call(QDBusMessage::createMethodCall(QString::fromLatin1(quorvel::app::desktop_id),
                                                QString::fromLatin1(quorvel::app::bus_path),
                                                QStringLiteral("io.github.quorvel.Quorvel1"),
                                                QStringLiteral("ShortenClipboard")),
                 QDBus::NoBlock);
    } else {
      session->shorten_clipboard();
    }
    // An event loop woken by the change itself: polling would add its own interval to every figure.
    QEventLoop until_changed;
    // Connected only now, so a dataChanged emitted during the setText above cannot end the wait
    // early.
    const auto changed =
        QObject::connect(clipboard, &QClipboard::dataChanged, &until_changed, &QEventLoop::quit);
    // Bounds the wait at five seconds. The loop is the timer's receiver, so a shot still pending
    // when the loop goes out of scope is dropped with it.
    QTimer::singleShot(5000, &until_changed, &QEventLoop::quit);
    until_changed.exec();
    QObject::disconnect(changed);
    // The loop ends on the first change or on the timeout alike, so only the text tells whether
    // the link arrived.
    if (clipboard->text() != QLatin1String(short_link)) state.SkipWithError("no short link on the clipboard");
  }
}
BENCHMARK(BM_ShortenClipboardToClipboard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
