// The batch window as a user meets it: a text of links in Chinese and English
// sentences, one link the service refuses, halfway through and at the end.
// Everything is served from 127.0.0.1; pictures go to /tmp/quorvel_batch_*.png.
// For a look under Xvfb:
//   xvfb-run -s "-screen 0 1280x800x24" ./quorvel_batch_window_demo
#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <thread>

#include "app/batch/batch_window.h"
#include "support/loopback_server.h"

namespace {

using namespace std::chrono_literals;

// Drives a real batch window against a local HTTP service and saves one picture during the run and
// one after it. The service answers each link with a numbered short address, or with status 400
// when the link contains "refused". Waiting runs a nested event loop instead of sleeping, so the
// window goes on painting and handling replies on the same thread.
void wait(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

void save_picture(QWidget& window, const QString& path) {
  // Grabs the screen area under the whole frame, title bar included, so the window must be visible
  // and anything lying over it is pictured too.
  const QRect frame = window.frameGeometry();
  const QPixmap picture = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  std::printf("%s %s\n", qPrintable(path), picture.save(path) ? "saved" : "not saved");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Declared before the service, whose handler holds a reference to it. It is atomic so that
  // numbers stay distinct if handler calls overlap.
  std::atomic<int> count{0};
  quorvel::testing::LoopbackServer service([&count](const quorvel::testing::RecordedRequest& request) {
    // The delay keeps the batch going long enough to be pictured: about forty links, four at a
    // time, need at least 1.5 seconds, and the first picture is taken after 0.9.
    std::this_thread::sleep_for(150ms);
    // Decoded first so that the search below works however the link was escaped in the request.
    const std::string address =
        QByteArray::fromPercentEncoding(QByteArray::fromStdString(request.target)).toStdString();
    if (address.find("refused") != std::string::npos)
      return quorvel::testing::ScriptedReply{quorvel::testing::http_reply(
          400, "Bad Request", R"({"errormessage":"Please specify a valid URL"})")};
    // The rising number gives each accepted link a different short address.
    return quorvel::testing::ScriptedReply{quorvel::testing::http_reply(
        200, "OK", R"({"shorturl":"https://is.gd/q)" + std::to_string(++count) + "\"}")};
  });
  quorvel::app::BatchService entry;
  entry.request = {"GET", "$Url$", service.base_url() + "/s?url=", "UTF-8"};
  entry.name = "is.gd";
  quorvel::app::BatchService other = entry;
  other.name = "v.gd";
  quorvel::core::BatchOptions options;
  options.verify = false;
  options.parallel = 4;
  quorvel::app::BatchWindow window({entry, other}, 0, options, {}, nullptr);
  window.show();
  // These lines make finding the end of a link hard: full-width punctuation follows directly,
  // brackets and an apostrophe occur inside addresses, and one host and path are in Chinese.
  QString text = QString::fromUtf8(
      "本周推荐：\n"
      "1. 入门教程见https://example.com/tutorial/rust_(programming_language)，讲得很清楚。\n"
      "2. 官方文档（https://doc.example.org/zh-CN/book/ch01-01-installation.html）。\n"
      "3. 这条会被拒绝：https://example.com/refused?utm_source=newsletter！\n"
      "4. See https://en.wikipedia.org/wiki/Murphy's_law, and <https://例子.中国/路径>.\n");
  // The number fills both %1 places, so every link is different.
  for (int i = 5; i <= 40; ++i)
    text +=
        QString::fromUtf8("%1. 文章 https://blog.example.com/posts/%1/a-long-title-here?ref=feed；\n").arg(i);
  // The editor is found by its object name, which must match the one the window sets.
  window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框_批量文本"))->setPlainText(text);
  wait(300);
  window.start();
  wait(900);
  save_picture(window, QStringLiteral("/tmp/quorvel_batch_running.png"));
  while (window.running()) wait(100);
  // Gives the window time to paint its final state before the second picture.
  wait(200);
  save_picture(window, QStringLiteral("/tmp/quorvel_batch_done.png"));
  return 0;
}
