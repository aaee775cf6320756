// Shows the real main window against a catalogue and a shortening service
// served from 127.0.0.1, with a row chosen and a link generated, then the tip
// window; saves a picture of each to /tmp and quits. For a look under Xvfb:
//   xvfb-run -s "-screen 0 1280x800x24" ./quorvel_demo
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>

#include "app/main_window/main_window.h"
#include "app/scripted_replies.h"
#include "app/tip/tip_window.h"
#include "app/ui_event_pump.h"
#include "support/loopback_catalogue.h"

namespace {

using quorvel::testing::LoopbackServer;

// Copies the window's frame area from the screen, so the window has to be visible and uncovered
// when this runs.
void save_picture(QWidget& window, const QString& path) {
  const QPixmap picture =
      window.screen()->grabWindow(0, window.frameGeometry().x(), window.frameGeometry().y(),
                                  window.frameGeometry().width(), window.frameGeometry().height());
  std::printf("%s %s\n", qPrintable(path), picture.save(path) ? "saved" : "not saved");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  quorvel::app::keep_ui_thread_responsive();

  // Gives the same short link for any path, so every row of the catalogue works and the choice of
  // row changes only the request.
  LoopbackServer service([](const quorvel::testing::RecordedRequest&) {
    return quorvel::testing::ok_reply(R"({"code":0,"shortUrl":"http://127.0.0.1/s/Xk3d"})");
  });
  const std::string api = service.base_url();
  // The service starts first because these addresses contain its port. GET entries end in an open
  // parameter such as "?u=", while POST entries carry the address in the body.
  quorvel::testing::LoopbackCatalogue catalogue({
      {"新浪短链", "GET", "$Url$", api + "/sina?u="},
      {"百度短网址", "POST", "url=$Url$", api + "/baidu"},
      {"腾讯短链接", "GET", "$Url$", api + "/qq?url="},
      {"ShortenIt", "POST", "long=$Url$", api + "/it"},
      {"缩我", "GET", "$Url$", api + "/suo?u="},
      {"TinyLink", "POST", "u=$Url$", api + "/tiny"},
      {"短链接生成器", "GET", "$Url$", api + "/gen?u="},
      {"MiniURL", "POST", "url=$Url$", api + "/mini"},
      {"第九个接口", "GET", "$Url$", api + "/nine?u="},
  });

  quorvel::app::MainWindow window(catalogue.base_address());
  window.show();

  auto* list = window.findChild<QTableWidget*>(QString::fromUtf8("超级列表框1"));
  // The three timers all count from here, not from one another: choose and click at 2 s, picture
  // at 2.5 s, tip at 3.5 s. None waits for the step before it, so a slower step needs later times
  // after it.
  QTimer::singleShot(2000, [&] {
    // Rows count from 0, so this is the second entry, a POST.
    list->selectRow(1);
    window.findChild<QPushButton*>(QString::fromUtf8("按钮_生成"))->click();
  });
  QTimer::singleShot(2500, [&] {
    save_picture(window, "/tmp/quorvel_main.png");
    // Picked by position, the first entry of the first menu, so reordering the menu changes what
    // opens. The next timer expects it to be the tip window.
    window.menuBar()->actions().at(0)->menu()->actions().at(0)->trigger();
  });
  QTimer::singleShot(3500, [&] {
    // Searches by type among the top-level windows; if no tip window is open, nothing is saved or
    // printed and the program still quits.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* tip = qobject_cast<quorvel::app::TipWindow*>(top)) save_picture(*tip, "/tmp/quorvel_tip.png");
    QApplication::quit();
  });
  return application.exec();
}
