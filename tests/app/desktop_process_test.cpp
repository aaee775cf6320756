// Real `quorvel` processes on a private session bus and an Xvfb display: a
// second start hands over to the first, --new-instance and a start without a
// bus run on their own, and the short link that --shorten-clipboard puts on
// the X11 clipboard outlives the command.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <chrono>

#include "support/loopback_catalogue.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::RecordedRequest;
using testing::ScriptedReply;

const QString bus_name = QStringLiteral("io.github.quorvel.Quorvel");

QCoreApplication& core_application() {
  static int argc = 1;
  static char name[] = "desktop_process_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  return application;
}

class DesktopProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core_application();
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    testing::write_catalogue_folder(
        folder.path() / "catalogue",
        {testing::CatalogueInterface("short", "POST", "url=$Url$", service.base_url() + "/short")});
  }

  void TearDown() override {
    for (QProcess* process : started) {
      process->kill();
      process->waitForFinished(5000);
      delete process;
    }
  }

  // The window program with this test's catalogue, settings and data, on the offscreen platform unless told.
  QProcess& start(QStringList arguments, const QString& platform = QStringLiteral("offscreen"),
                  const std::function<void(QProcessEnvironment&)>& adjust = {}) {
    auto* process = new QProcess;
    started.push_back(process);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       QString::fromStdString((folder.path() / "config").string()));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                       QString::fromStdString((folder.path() / "cache").string()));
    // As a desktop session has it; without one Qt warns on standard error, which a test here reads.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime_folder().string()));
    if (adjust) adjust(environment);
    process->setProcessEnvironment(environment);
    arguments << QStringLiteral("--catalogue")
              << QString::fromStdString((folder.path() / "catalogue").string())
              << QStringLiteral("--no-history");
    process->start(QStringLiteral(QUORVEL_WINDOW_PROGRAM), arguments);
    EXPECT_TRUE(process->waitForStarted(5000));
    return *process;
  }

  std::filesystem::path runtime_folder() const {
    const auto runtime = folder.path() / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    return runtime;
  }

  static bool wait_for_owner() {
    return QTest::qWaitFor(
        [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(bus_name).value(); },
        10000);
  }

  static qint64 owner_pid() {
    return QDBusConnection::sessionBus().interface()->servicePid(bus_name).value();
  }

  testing::TempFolder folder;
  testing::LoopbackServer service{[](const RecordedRequest&) {
    ScriptedReply reply;
    reply.bytes = testing::http_reply(200, "OK", R"({"shorturl":"https://s.test/abc"})");
    return reply;
  }};
  std::vector<QProcess*> started;
};

TEST_F(DesktopProcessTest, ASecondStartHandsOverToTheFirstAndExits) {
  QProcess& first = start({});
  ASSERT_TRUE(wait_for_owner());
  EXPECT_EQ(owner_pid(), first.processId());

  for (const char* flag : {"", "--shorten-clipboard"}) {
    SCOPED_TRACE(flag);
    QProcess& second = start(*flag ? QStringList{QString::fromLatin1(flag)} : QStringList{});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardError().toStdString(), "");
    EXPECT_EQ(owner_pid(), first.processId());
  }
  EXPECT_EQ(first.state(), QProcess::Running);

  // --new-instance runs a window of its own beside the first.
  QProcess& separate = start({QStringLiteral("--new-instance")});
  EXPECT_FALSE(separate.waitForFinished(1500));
  EXPECT_EQ(owner_pid(), first.processId());
}

TEST_F(DesktopProcessTest, WithoutASessionBusTheProgramRunsAloneAndSaysNothing) {
  const QString platform =
      qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("offscreen") : QStringLiteral("xcb");
  const QString nowhere = QString::fromStdString("unix:path=" + (folder.path() / "no-bus").string());
  // A bus address that leads nowhere; and none at all, where libdbus would launch a bus on X11.
  for (const QString& address : {nowhere, QString()}) {
    SCOPED_TRACE(address.toStdString());
    QProcess& alone = start({}, platform, [&](QProcessEnvironment& environment) {
      if (address.isEmpty()) {
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
      } else {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
      }
    });
    EXPECT_FALSE(alone.waitForFinished(1500));
    EXPECT_EQ(alone.readAllStandardError().toStdString(), "");
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(bus_name).value());
  }
}

// The clipboard as another X11 program sees it; "" when it cannot be read.
QString x11_clipboard() {
  QProcess reader;
  reader.start(QStringLiteral("xclip"),
               {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
  if (!reader.waitForFinished(5000)) return {};
  return QString::fromUtf8(reader.readAllStandardOutput());
}

void set_x11_clipboard(const QByteArray& text) {
  QProcess writer;
  writer.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
  ASSERT_TRUE(writer.waitForStarted(5000));
  writer.write(text);
  writer.closeWriteChannel();
  ASSERT_TRUE(writer.waitForFinished(5000));  // xclip stays behind in the background to serve it
}

TEST_F(DesktopProcessTest, TheShortLinkOutlivesTheCommandUntilAnotherProgramTakesTheClipboard) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X11 display (xvfb-run)";
  set_x11_clipboard("  https://example.com/long\n");
  QProcess& command =
      start({QStringLiteral("--shorten-clipboard"), QStringLiteral("--no-verify")}, QStringLiteral("xcb"));
  ASSERT_TRUE(command.waitForFinished(15000));
  EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();
  EXPECT_EQ(x11_clipboard(), QStringLiteral("https://s.test/abc"));
  ASSERT_EQ(service.requests().size(), 1u);
  EXPECT_EQ(QByteArray::fromPercentEncoding(QByteArray::fromStdString(service.requests().front().body)),
            "url=https://example.com/long");

  // The background owner leaves once another program owns the clipboard; the bus name goes with it.
  ASSERT_TRUE(wait_for_owner());
  const qint64 owner = owner_pid();
  set_x11_clipboard("other");
  EXPECT_TRUE(QTest::qWaitFor(
      [] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(bus_name).value(); },
      10000))
      << "the background process " << owner << " is still there";
}

TEST_F(DesktopProcessTest, OnX11WithoutThePortalTheShortcutIsAKeyGrab) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X11 display (xvfb-run)";
  QProcess& window = start({QStringLiteral("--no-verify")}, QStringLiteral("xcb"));
  ASSERT_TRUE(wait_for_owner());
  set_x11_clipboard("https://example.com/pressed");
  // The grab follows the name by a moment; the key is pressed until it is taken.
  EXPECT_TRUE(QTest::qWaitFor(
      [] {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+s")});
        return x11_clipboard() == QStringLiteral("https://s.test/abc");
      },
      15000));
  EXPECT_EQ(window.state(), QProcess::Running);
}

}  // namespace
}  // namespace quorvel
