// The check of new links as a user meets it: the marks after links that lead
// to the address, elsewhere and to a page; the hops window; 检测服务 on the
// list; the custom-name dialog and a name the service refuses. Everything is
// served from 127.0.0.1; pictures go to /tmp/quorvel_link_*.png. For a look
// under Xvfb:
//   xvfb-run -s "-screen 0 1280x800x24" ./quorvel_link_check_demo
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <cstdio>

#include "app/link/hops_window.h"
#include "app/main_window/main_window.h"
#include "app/main_window/result_box_actions.h"
#include "app/scripted_replies.h"
#include "app/ui_event_pump.h"
#include "catalogue/window_controls.h"
#include "support/loopback_catalogue.h"

namespace {

using quorvel::testing::http_reply;
using quorvel::testing::LoopbackServer;
using quorvel::testing::RecordedRequest;
using quorvel::testing::ScriptedReply;

// Runs a nested event loop instead of sleeping, so the window goes on painting and handling
// replies meanwhile. Other timers and events can therefore run before this returns.
void wait(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// The window with whatever tooltip or popup shows beside it.
void save_picture(QWidget& window, const QString& path, int extra_height = 0) {
  // Grabs the screen, not the widget, because a tooltip is a window of its own and would be
  // missing from a widget's picture. The area reaches 160 pixels past the right edge and
  // extra_height below.
  const QRect frame = window.frameGeometry();
  const QPixmap picture = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width() + 160,
                                                      frame.height() + extra_height);
  std::printf("%s %s\n", qPrintable(path), picture.save(path) ? "saved" : "not saved");
}

// Passes the length along because a string_view need not end in a null character.
std::string percent_decoded(std::string_view text) {
  return QByteArray::fromPercentEncoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())))
      .toStdString();
}

// The location goes into the header as given, so it may be a full address or just a path such as
// /hop/2.
ScriptedReply redirect(int status, std::string_view location) {
  return {http_reply(status, "Found", "", "Location: " + std::string(location) + "\r\n")};
}

// GET /KIND?u=ADDRESS answers the short link /go/KIND?to=ADDRESS; /go/match
// leads to the address, /go/elsewhere to another site, /go/page answers a
// page; /hop/1 and /hop/2 redirect on to /final; /fail answers 500.
ScriptedReply answer(const RecordedRequest& request, const std::string& base) {
  const std::string& target = request.target;
  if (target.starts_with("/go/")) {
    if (target.starts_with("/go/elsewhere")) return redirect(302, "https://ads.example/offer");
    if (target.starts_with("/go/page")) return quorvel::testing::ok_reply("<html>ad</html>");
    return redirect(301, percent_decoded(target.substr(target.find("?to=") + 4)));
  }
  // The first hop gives a bare path and the second a full address, so the hops window has to
  // follow both forms.
  if (target == "/hop/1") return redirect(301, "/hop/2");
  if (target == "/hop/2") return redirect(302, base + "/final");
  if (target == "/final") return quorvel::testing::ok_reply("<html>final</html>");
  if (target.starts_with("/fail")) return {http_reply(500, "Internal Server Error", "down")};
  if (target.ends_with("&name=taken"))
    return quorvel::testing::ok_reply(R"({"errorcode":2,"errormessage":"Short URL already taken"})");
  // For /match?u=https%3A%2F%2Fa.example&name=x, start is 9, kind is "match" and address is the
  // part up to the "&". Without an "&" the count is huge and substr stops at the end of the text.
  // The address stays percent-encoded inside the short link; answer decodes it when that link is
  // opened.
  const std::size_t start = target.find("?u=") + 3;
  const std::string kind = target.substr(1, target.find('?') - 1);
  const std::string address = target.substr(start, target.find('&', start) - start);
  return quorvel::testing::ok_reply(R"({"shorturl":")" + base + "/go/" + kind + "?to=" + address + "\"}");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  quorvel::app::keep_ui_thread_responsive();

  std::string base;
  // Takes base by reference because the address is known only once the server exists. It is filled
  // in on the next line, before the catalogue or the window can cause a request, and is declared
  // first so that it outlives the server.
  LoopbackServer service([&base](const RecordedRequest& request) { return answer(request, base); });
  base = service.base_url();
  quorvel::testing::LoopbackCatalogue catalogue({
      {"核对一致", "GET", "$Url$", base + "/match?u="},
      {"跳到别处", "GET", "$Url$", base + "/elsewhere?u="},
      {"返回页面", "GET", "$Url$", base + "/page?u="},
      {"服务故障", "GET", "$Url$", base + "/fail?u="},
  });

  quorvel::app::MainWindow window(catalogue.base_address());
  window.set_link_check(true);
  window.show();
  // Starts once exec is running. The whole script is this one callback, moved along by wait, and
  // its references stay valid because main stays inside exec until quit.
  QTimer::singleShot(0, [&] {
    while (!window.catalogue_finished()) wait(50);
    auto* list = window.findChild<QTableWidget*>(QString::fromUtf8("超级列表框1"));
    auto* generate = window.findChild<QPushButton*>(QString::fromUtf8("按钮_生成"));
    auto* box = window.findChild<QLineEdit*>(QString::fromUtf8("编辑框2"));
    auto* mark = window.findChild<QLabel*>(QStringLiteral("outcome_mark"));
    window.findChild<QLineEdit*>(QString::fromUtf8("编辑框1"))
        ->setText(QStringLiteral("https://example.com/articles/2026/a-long-path?ref=news"));

    // In the order of the first three catalogue entries, since the row number picks both the
    // service and the picture's name.
    const char* names[] = {"match", "elsewhere", "page"};
    for (int row = 0; row < 3; ++row) {
      list->selectRow(row);
      generate->click();
      wait(800);
      // No mouse hovers here, so the tooltip is put up by hand, under the middle of the mark.
      QToolTip::showText(mark->mapToGlobal(QPoint(mark->width() / 2, mark->height())), mark->toolTip(), mark);
      wait(400);
      save_picture(window, QStringLiteral("/tmp/quorvel_link_%1.png").arg(names[row]), 60);
      QToolTip::hideText();
    }

    box->setText(QString::fromStdString(base + "/hop/1"));
    // Emits the signal directly, in place of a user's choice, with the address of a chain of two
    // redirects.
    emit box->findChild<quorvel::app::ResultBoxActions*>()->hops_requested(box->text());
    wait(1000);
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* hops = qobject_cast<quorvel::app::HopsWindow*>(top)) {
        save_picture(*hops, QStringLiteral("/tmp/quorvel_link_hops.png"));
        hops->close();
      }

    // In single selection each selectRow would replace the one before. The last row of the loop
    // above is still selected, so the selection is cleared before the four rows are added.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->clearSelection();
    for (int row = 0; row < 4; ++row) list->selectRow(row);
    for (QAction* action : list->actions())
      if (action->objectName() == QString::fromUtf8("检测服务")) action->trigger();
    wait(1500);
    // Back to one row at a time, so that the custom name below applies to row 0 alone.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    save_picture(window, QStringLiteral("/tmp/quorvel_link_service_check.png"));

    list->selectRow(0);
    // Gives row 0 a place for a custom name. With the name "taken" the request ends in
    // "&name=taken", which answer refuses with an error in the JSON body.
    window.controls().write_request_alias(quorvel::catalogue::control::interface_list, 0, "&name=$Alias$");
    // The steps after this rely on trigger returning while the dialog is still open; a dialog that
    // held the call until closed would stop the script here.
    generate->findChild<QAction*>(QString::fromUtf8("自定义短链"))->trigger();
    wait(300);
    auto* dialog = window.findChild<QDialog*>(QString::fromUtf8("自定义短链窗口"));
    dialog->findChild<QLineEdit*>(QString::fromUtf8("编辑框_短链名称"))->setText(QStringLiteral("taken"));
    wait(200);
    save_picture(*dialog, QStringLiteral("/tmp/quorvel_link_name_dialog.png"));
    // Confirms the dialog from code; the wait leaves time for the refusal to reach the result box.
    dialog->accept();
    wait(800);
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), box->toolTip(), box);
    wait(400);
    save_picture(window, QStringLiteral("/tmp/quorvel_link_name_taken.png"), 80);
    QApplication::quit();
  });
  return application.exec();
}
