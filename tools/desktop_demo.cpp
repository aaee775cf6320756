// The desktop pieces as a user meets them: 设置… with the list's services to
// pick from, and the tray icon's menu. Everything is served from 127.0.0.1;
// pictures go to /tmp/quorvel_settings_dialog.png and /tmp/quorvel_tray_menu.png.
// For a look under Xvfb:
//   xvfb-run -s "-screen 0 1280x800x24" ./quorvel_desktop_demo
#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>

#include "app/desktop/desktop_session.h"
#include "app/main_window/main_window.h"
#include "app/scripted_replies.h"
#include "app/settings/settings_dialog.h"
#include "app/tray/tray_icon.h"
#include "support/loopback_catalogue.h"

namespace {

void wait(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

void save_picture(QWidget& widget, const QString& path) {
  std::printf("%s %s\n", qPrintable(path), widget.grab().save(path) ? "saved" : "not saved");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  quorvel::testing::LoopbackServer service([](const quorvel::testing::RecordedRequest&) {
    return quorvel::testing::ok_reply(R"({"shorturl":"http://127.0.0.1/s/1"})");
  });
  quorvel::testing::LoopbackCatalogue catalogue({{"is.gd", "POST", "url=$Url$", service.base_url() + "/a"},
                                                 {"v.gd", "POST", "url=$Url$", service.base_url() + "/b"}});
  quorvel::app::MainWindow window(catalogue.base_address());
  window.show();
  auto* list = window.findChild<QTableWidget*>(QString::fromUtf8("超级列表框1"));
  for (int i = 0; i < 100 && !(window.catalogue_finished() && list->rowCount() == 2); ++i) wait(50);

  quorvel::core::Settings settings;
  settings.tray = true;
  settings.default_service = "v.gd";
  auto* session = new quorvel::app::DesktopSession(window, settings, true, false);
  session->show_settings();
  wait(300);
  if (auto* dialog = window.findChild<quorvel::app::SettingsDialog*>())
    save_picture(*dialog, "/tmp/quorvel_settings_dialog.png");

  QMenu& menu = session->tray()->menu();
  menu.popup(window.geometry().center());
  wait(300);
  save_picture(menu, "/tmp/quorvel_tray_menu.png");
  return 0;
}
