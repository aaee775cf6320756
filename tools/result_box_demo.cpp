// Shows the result box's extras in the real window against services on
// 127.0.0.1: a failed generation with its reason, a reply cut short, a 404 with its tooltip, the
// context menu and the QR code window; saves a picture of each to /tmp and
// quits. For a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" ./quorvel_result_box_demo
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <cstdio>

#include "app/main_window/main_window.h"
#include "app/main_window/result_box_actions.h"
#include "app/qr/qr_window.h"
#include "app/scripted_replies.h"
#include "app/ui_event_pump.h"
#include "support/loopback_catalogue.h"

namespace {

using quorvel::testing::LoopbackServer;
using quorvel::testing::RecordedRequest;

// The screen around a window, so that popups and tooltips beside it are in the picture.
void save_area(const QRect& area, const char* path) {
  // Window 0 stands for the whole screen, so the area is in screen coordinates and takes in
  // anything lying over it.
  const QPixmap picture =
      QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  std::printf("%s %s\n", path, picture.save(QString::fromUtf8(path)) ? "saved" : "not saved");
}

// Grows the frame on all four sides: 800 by 600 with a margin of 120 becomes 1040 by 840.
QRect around(const QWidget& window, int margin) {
  return window.frameGeometry().adjusted(-margin, -margin, margin, margin);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  quorvel::app::keep_ui_thread_responsive();

  LoopbackServer service([](const RecordedRequest& request) {
    if (request.target == "/nested")
      return quorvel::testing::ok_reply(R"({"code":0,"data":{"url":"https://127.0.0.1/s/deep"}})");
    // Promises 48 bytes but sends 14, so the reply ends in the middle of a JSON key.
    if (request.target == "/cut")
      return quorvel::testing::ScriptedReply{
          "HTTP/1.1 200 OK\r\nContent-Length: 48\r\n\r\n{\"code\":0,\"sho"};
    if (request.target == "/ok")
      return quorvel::testing::ok_reply(R"({"code":0,"shortUrl":"https://127.0.0.1/s/Xk3d"})");
    // Any other path lands here, which is how /gone gets its 404.
    return quorvel::testing::ScriptedReply{quorvel::testing::http_reply(
        404, "Not Found",
        "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>")};
  });
  // This server lives only for the one statement. Its port number is kept, but nothing listens
  // there afterwards, so a connection is refused.
  const int refused_port =
      LoopbackServer([](const RecordedRequest&) { return quorvel::testing::ScriptedReply{}; }).port();
  const std::string api = service.base_url();
  // The steps below pick services by row: 0 refused, 1 a 404, 2 a good link, 3 a link nested
  // inside "data", 4 cut short.
  quorvel::testing::LoopbackCatalogue catalogue({
      {"停用的服务", "POST", "url=$Url$", "http://127.0.0.1:" + std::to_string(refused_port) + "/s"},
      {"失踪的接口", "POST", "url=$Url$", api + "/gone"},
      {"百度短网址", "POST", "url=$Url$", api + "/ok"},
      {"换了格式", "POST", "url=$Url$", api + "/nested"},
      {"回复中断", "POST", "url=$Url$", api + "/cut"},
  });

  quorvel::app::MainWindow window(catalogue.base_address());
  window.show();
  auto* list = window.findChild<QTableWidget*>(QString::fromUtf8("超级列表框1"));
  auto* box = window.findChild<QLineEdit*>(QString::fromUtf8("编辑框2"));
  auto generate_with_row = [&](int row) {
    list->selectRow(row);
    window.findChild<QPushButton*>(QString::fromUtf8("按钮_生成"))->click();
  };
  // A failed generation with its tooltip, pictured a second later so the window has repainted.
  auto picture_failure = [&](int at_ms, int row, const char* file) {
    QTimer::singleShot(at_ms, [&, row] {
      QToolTip::hideText();
      generate_with_row(row);
      // Reads the tooltip as soon as click returns, so the box must already hold its result by
      // then.
      QToolTip::showText(box->mapToGlobal(QPoint(70, 40)), box->toolTip(), box);
    });
    QTimer::singleShot(at_ms + 1000, [&, file] { save_area(around(window, 120), file); });
  };

  // Starts are 1.5 s apart and each picture comes 1 s after its start, which leaves half a second
  // before the next. The last one is taken at 7.5 s, ahead of the step at 8 s.
  picture_failure(2000, 0, "/tmp/handy_refused.png");
  picture_failure(3500, 1, "/tmp/handy_404.png");
  picture_failure(5000, 3, "/tmp/handy_no_link.png");
  picture_failure(6500, 4, "/tmp/handy_cut_short.png");
  QTimer::singleShot(8000, [&] {
    QToolTip::hideText();
    generate_with_row(2);
    const QPoint at(30, 30);
    // Posted rather than sent, so this callback returns before the menu opens. The event queue
    // takes ownership of the event, hence the plain new.
    QApplication::postEvent(box, new QContextMenuEvent(QContextMenuEvent::Mouse, at, box->mapToGlobal(at)));
  });
  QTimer::singleShot(9000, [&] {
    save_area(around(window, 120), "/tmp/handy_menu.png");
    // Closes the menu so that it does not cover or block the later steps; there is no popup if the
    // menu failed to open.
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  });
  // Works on the link that row 2 put in the box at 8 s.
  QTimer::singleShot(9500, [&] { box->findChild<quorvel::app::ResultBoxActions*>()->show_qr_code(); });
  QTimer::singleShot(10500, [&] {
    for (auto* qr : window.findChildren<quorvel::app::QrWindow*>()) {
      save_area(qr->frameGeometry(), "/tmp/handy_qr_window.png");
      // Saves through the window's own method, unlike the screen copy above it. The resize comes
      // last, so the next timer pictures the larger size.
      qr->save_picture(QStringLiteral("/tmp/handy_qr_saved.png"));
      qr->resize(520, 560);
    }
  });
  QTimer::singleShot(11500, [&] {
    for (auto* qr : window.findChildren<quorvel::app::QrWindow*>()) {
      save_area(qr->frameGeometry(), "/tmp/handy_qr_large.png");
      qr->close();
    }
    // 18 characters plus 3000 make 3018, above the 2953 bytes that the largest QR code can hold,
    // so this window has to show its too-long case.
    const QString too_long = QStringLiteral("https://127.0.0.1/") + QString(3000, QLatin1Char('a'));
    (new quorvel::app::QrWindow(too_long, &window))->show();
  });
  QTimer::singleShot(12500, [&] {
    for (auto* qr : window.findChildren<quorvel::app::QrWindow*>())
      save_area(qr->frameGeometry(), "/tmp/handy_qr_too_long.png");
    QApplication::quit();
  });
  return application.exec();
}
