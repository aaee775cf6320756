// The running window as other programs reach it over a private session bus:
// Shorten and ShortenClipboard against a loopback service (one address, or
// every link of a text), the notification that reaches a stand-in
// notification server, Activate, a clipboard a password manager marked,
// which is never sent, a clipboard changed while the request was out, a
// flood of calls, and closing the window while shortenings are open.
#include <QClipboard>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTableWidget>
#include <QUrl>
#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

#include "app/bus/bus_service.h"
#include "app/desktop/desktop_session.h"
#include "app/desktop/outside_shortening.h"
#include "app/main_window_fixture.h"
#include "app/scripted_replies.h"
#include "app/ui_event_pump.h"
#include "app/window_resources.h"
#include "catalogue/interface_columns.h"
#include "history/history_store.h"
#include "support/temp_folder.h"

namespace quorvel::app {
namespace {

namespace control = catalogue::control;
namespace column = catalogue::interface_column;
using testing::LoopbackServer;
using testing::RecordedRequest;
using testing::ScriptedReply;

// The address a POST with url=ADDRESS asks for, as it was sent (percent-encoded).
std::string sent_address(const RecordedRequest& request) {
  // Takes everything after "url=", so the address must be the last field, as the template
  // "url=$Url$" makes it. The body "url=https%3A%2F%2Fa.example" gives "https%3A%2F%2Fa.example".
  return request.body.substr(request.body.find("url=") + 4);
}

// Holds the service's answers to shortening requests while shut; counts how many it held at once.
class Gate {
 public:
  // Holds only requests that reach pass() from now on; those already through are not called back.
  void shut() {
    const std::scoped_lock lock(mutex_);
    open_ = false;
  }
  void open() {
    {
      // The inner block releases the lock before the notification, so the woken threads do not run
      // straight into a mutex that is still held.
      const std::scoped_lock lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void pass() {
    std::unique_lock lock(mutex_);
    // Counted on entry, whether the gate is open or shut, and never reset. Tests wait on this
    // number to learn that a request has reached the service.
    ++arrived_;
    // Raised before the wait, so requests held together add up: two waiting at once leave a peak
    // of 2. With the gate open a request comes and goes under one lock and adds nothing to the
    // others.
    most_at_once_ = std::max(most_at_once_, ++held_);
    // The wait gives up the mutex, so other requests can enter and be counted meanwhile. The
    // predicate lets a request straight through an open gate and sends a spurious wake-up back to
    // waiting.
    opened_.wait(lock, [this] { return open_; });
    --held_;
  }
  int arrived() const {
    const std::scoped_lock lock(mutex_);
    return arrived_;
  }
  int most_at_once() const {
    const std::scoped_lock lock(mutex_);
    return most_at_once_;
  }

 private:
  // Mutable so that the const readers can lock it; the counters are written by the service's
  // handler and read by the test.
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = true;
  int arrived_ = 0;
  int held_ = 0;
  int most_at_once_ = 0;
};

// POST /short with url=ADDRESS answers the link /go?to=ADDRESS, which leads
// back to the address; an address with "refuse" in it is refused.
ScriptedReply answer(const RecordedRequest& request, int port, Gate& gate) {
  // Following a short link does not pass the gate, so link checks are neither held nor counted in
  // arrived(). "/go?to=" is seven characters, hence substr(7) below.
  if (request.target.starts_with("/go?to=")) {
    const std::string to =
        QUrl::fromPercentEncoding(QByteArray::fromStdString(request.target.substr(7))).toStdString();
    return {testing::http_reply(302, "Found", "", "Location: " + to + "\r\n")};
  }
  // Before any answer is built, so a shut gate holds refusals as well as links.
  gate.pass();
  const std::string address = sent_address(request);
  if (QUrl::fromPercentEncoding(QByteArray::fromStdString(address)).contains(QStringLiteral("refuse")))
    return {testing::http_reply(403, "Forbidden", R"({"error":"not this one"})")};
  // The address goes into the link still percent-encoded, as it arrived, so its own "?" and "&" do
  // not break up the query of /go. The redirect above decodes it again.
  return testing::ok_reply(R"({"shorturl":"http://127.0.0.1:)" + std::to_string(port) + "/go?to=" + address +
                           "\"}");
}

// Stands in for the desktop's notification server on its own bus connection.
class NotificationServer final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // Uses a named connection of its own, so the application's notifications reach it through the
  // bus as they would reach another program.
  NotificationServer()
      : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "notification_server")) {
    // The object is exported before the name is claimed: whoever sees the name on the bus finds
    // the object behind it.
    bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                        QDBusConnection::ExportAllSlots);
    bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
  }
  ~NotificationServer() override {
    bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus("notification_server");
  }

  // Filled in step, one entry in each for every notification, and read by the tests after they
  // have waited for summaries to become non-empty.
  QStringList summaries, bodies;

 public slots:
  // Qt matches a call to this slot by its parameter types, so the parameters without names have to
  // stay for the call to arrive.
  uint Notify(const QString& app_name, uint, const QString&, const QString& summary, const QString& body,
              const QStringList&, const QVariantMap&, int) {
    EXPECT_EQ(app_name, QStringLiteral("Quorvel"));
    summaries << summary;
    bodies << body;
    // The count after appending, so the first notification gets id 1; the notification
    // specification does not allow 0.
    return static_cast<uint>(summaries.size());
  }

 private:
  QDBusConnection bus_;
};

// Stands in for the desktop portal's GlobalShortcuts: CreateSession and
// BindShortcuts answer through a Request's Response signal, and activate()
// sends Activated as a desktop does when the key is pressed.
class PortalStandIn final : public QDBusVirtualObject {
 public:
  PortalStandIn() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "portal")) {
    bus_.registerVirtualObject(portal_path, this);
    bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
  }
  ~PortalStandIn() override {
    bus_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    bus_.unregisterObject(portal_path);
    QDBusConnection::disconnectFromBus("portal");
  }

  QString introspect(const QString&) const override { return {}; }

  // Handles the two methods the shortcut needs and returns false for everything else, which leaves
  // the message unanswered by this object.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String("org.freedesktop.portal.GlobalShortcuts")) return false;
    const QVariantList arguments = message.arguments();
    // Both methods carry their options as the last argument, though at different positions, so
    // this works before the method is known.
    const QVariantMap options = qdbus_cast<QVariantMap>(arguments.last());
    // Builds the path as the portal specification lays it down, from the caller's unique name:
    // ":1.42" becomes "1_42", and with the token "t" the request is
    // /org/freedesktop/portal/desktop/request/1_42/t. A caller can work this out beforehand and
    // listen for the answer.
    QString sender = message.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QDBusObjectPath request(portal_path + "/request/" + sender + "/" +
                                  options.value(QStringLiteral("handle_token")).toString());
    QVariantMap results;
    if (message.member() == QLatin1String("CreateSession")) {
      // Remembered for activate(), because Activated has to name the session the application was
      // given.
      session = QDBusObjectPath(portal_path + "/session/" + sender + "/" +
                                options.value(QStringLiteral("session_handle_token")).toString());
      results.insert(QStringLiteral("session_handle"), session.path());
    } else if (message.member() == QLatin1String("BindShortcuts")) {
      // The second argument is an array of structures, each an id with a map of properties. Such
      // nested types arrive undecoded and must be read in exactly this order, closing each
      // structure and the array.
      const QDBusArgument shortcuts = arguments[1].value<QDBusArgument>();
      shortcuts.beginArray();
      while (!shortcuts.atEnd()) {
        QString id;
        QVariantMap properties;
        shortcuts.beginStructure();
        shortcuts >> id >> properties;
        shortcuts.endStructure();
        bound_ids << id;
        triggers << properties.value(QStringLiteral("preferred_trigger")).toString();
      }
      shortcuts.endArray();
    } else {
      return false;
    }
    // The method reply only hands back the request's path; the outcome follows in the Response
    // signal. Both go over the same connection, so the caller receives them in this order.
    connection.send(message.createReply(QVariant::fromValue(request)));
    QDBusMessage response = QDBusMessage::createSignal(
        request.path(), QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    // Response code 0 means success. It must be unsigned, since the signal's first argument is a
    // uint32.
    response << 0u << results;
    connection.send(response);
    return true;
  }

  void activate(const QString& id) {
    QDBusMessage activated = QDBusMessage::createSignal(
        portal_path, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
    // The types make up the signal's signature: object path, string, 64-bit timestamp and map. A
    // plain 0 would be sent as a 32-bit integer and not match.
    activated << QVariant::fromValue(session) << id << qulonglong(0) << QVariantMap();
    bus_.send(activated);
  }

  QDBusObjectPath session;
  QStringList bound_ids, triggers;

 private:
  const QString portal_path = QStringLiteral("/org/freedesktop/portal/desktop");
  QDBusConnection bus_;
};

class DesktopBusTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    keep_ui_thread_responsive();
    catalogue::WindowControls& controls = window->controls();
    // Both rows lead to the same server and differ in the path, /first or /second, so the target
    // of a request tells which service was chosen.
    for (const char* name : {"first", "second"}) {
      const int row = controls.append_row(control::interface_list);
      controls.write_cell(control::interface_list, row, column::name, name);
      controls.write_cell(control::interface_list, row, column::method, "POST");
      controls.write_cell(control::interface_list, row, column::data_template, "url=$Url$");
      controls.write_cell(control::interface_list, row, column::api_path, service.base_url() + "/" + name);
    }
    // A derived fixture has to fill default_service before this SetUp runs; left unset, the
    // settings name no default.
    core::Settings settings;
    settings.default_service = default_service;
    session = new DesktopSession(*window, settings, true, true);
  }

  // Opens the gate first, because a test that failed with it shut would leave handlers waiting.
  // The name and the object are then taken off the bus so that the next test's session can
  // register them again.
  void TearDown() override {
    gate->open();
    QDBusConnection::sessionBus().unregisterService(QString::fromLatin1(desktop_id));
    QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(bus_path));
    MainWindowFixture::TearDown();
  }

  // A call from another program: a bus connection of its own.
  QDBusMessage call(const char* interface, const char* method, const QVariantList& arguments = {}) {
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other_program");
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromLatin1(desktop_id), QString::fromLatin1(bus_path),
                                       QString::fromLatin1(interface), QString::fromLatin1(method));
    message.setArguments(arguments);
    // Asynchronous on purpose: the window that has to answer runs in this same thread, so a
    // blocking call would keep it from ever doing so. The wait below runs the event loop until the
    // reply is in.
    QDBusPendingCall pending = other.asyncCall(message, 10000);
    QDBusPendingCallWatcher watcher(pending);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.isFinished(); }, 10000));
    return pending.reply();
  }

  // In order of arrival, link checks included. The first entry is the shortening request, since a
  // link can be checked only once it has been made.
  std::vector<std::string> targets() const {
    std::vector<std::string> out;
    for (const RecordedRequest& request : service.requests()) out.push_back(request.target);
    return out;
  }

  // The long addresses the history holds.
  static std::vector<std::string> kept_addresses(history::Store& store) {
    std::vector<std::string> kept;
    store.for_each([&](const history::Entry& entry) {
      kept.push_back(entry.long_address);
      return true;
    });
    // Sorted so that tests can compare the addresses whatever order the entries were written in.
    std::sort(kept.begin(), kept.end());
    return kept;
  }

  // Left empty here, so the selected row or the name given in a call decides which service is
  // used.
  std::optional<std::string> default_service;
  // The handler is built before the server has a port, so it shares this number and reads it with
  // each request. A test must store service.port() here before its first request, or the links
  // answered point to port 0.
  std::shared_ptr<int> port = std::make_shared<int>(0);
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  // The initializer copies port and gate, so both have to be declared above it. The copies keep
  // them alive for as long as the handler exists.
  LoopbackServer service{
      [port = port, gate = gate](const RecordedRequest& request) { return answer(request, *port, *gate); }};
  // Built with the fixture, before SetUp runs, so this server and the portal are already on the
  // bus when the session is created.
  NotificationServer notifications;
  PortalStandIn portal;
  DesktopSession* session = nullptr;
};

TEST_F(DesktopBusTest, ShortenAnswersTheLinkItsCheckAndWhyNot) {
  *port = service.port();
  const QString address = QStringLiteral("https://example.com/a?b=1");
  // No row is selected here; the service is chosen by the name in the call, which the target
  // "/second" confirms below.
  QDBusMessage reply = call("io.github.quorvel.Quorvel1", "Shorten", {address, QStringLiteral("second")});
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  ASSERT_EQ(reply.arguments().size(), 3);
  EXPECT_TRUE(
      reply.arguments()[0].toString().startsWith(QString::fromStdString(service.base_url() + "/go?to=")));
  // The link was followed: /go redirects to the address inside it, which is the one that was sent.
  EXPECT_EQ(reply.arguments()[1].toString(), QStringLiteral("matches"));
  EXPECT_EQ(reply.arguments()[2].toString(), QString());
  EXPECT_EQ(targets().front(), "/second");

  struct Refused {
    QString address, service, error;
  };
  // Two reasons to refuse without asking a service: text that is not a web address, and a service
  // name the list does not have. The empty name in the first case asks for no particular service.
  const Refused refused[] = {
      {QStringLiteral("not a link"), QString(), QString::fromUtf8("不是 http 或 https 网址，未发送请求")},
      {address, QStringLiteral("none such"), QString::fromUtf8("列表中没有名为“none such”的短链服务")},
  };
  const std::size_t sent = service.requests().size();
  for (const Refused& r : refused) {
    reply = call("io.github.quorvel.Quorvel1", "Shorten", {r.address, r.service});
    ASSERT_EQ(reply.arguments().size(), 3);
    EXPECT_EQ(reply.arguments()[0].toString(), QString());
    EXPECT_EQ(reply.arguments()[2].toString(), r.error);
  }
  // Neither refusal cost a request, not even a link check.
  EXPECT_EQ(service.requests().size(), sent);
}

TEST_F(DesktopBusTest, ShortenClipboardPutsTheLinkThereAndNotifies) {
  *port = service.port();
  window->findChild<QTableWidget*>(QString::fromUtf8("超级列表框1"))->selectRow(1);
  // The blanks and the line end around the address must not keep it from being taken as a single
  // link, and the short link replaces them too.
  QGuiApplication::clipboard()->setText(QStringLiteral("  https://example.com/long\n"));
  ASSERT_EQ(call("io.github.quorvel.Quorvel1", "ShortenClipboard").type(), QDBusMessage::ReplyMessage);
  // The method's reply does not carry the link, so the notification is what tells that the work is
  // done and the clipboard can be read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.summaries.isEmpty(); }, 10000));
  const QString link = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(link.startsWith(QString::fromStdString(service.base_url() + "/go?to="))) << link.toStdString();
  EXPECT_EQ(notifications.summaries, QStringList{QString::fromUtf8("已复制短链")});
  // Compared in escaped form, because a notification body may be read as markup.
  EXPECT_TRUE(notifications.bodies.front().startsWith(link.toHtmlEscaped()));
  EXPECT_TRUE(notifications.bodies.front().contains(QString::fromUtf8("已核对")));
  EXPECT_EQ(targets().front(), "/second");  // the row selected in the window
}

TEST_F(DesktopBusTest, ShortenClipboardReplacesEveryLinkOfATextAndKeepsEveryOtherByte) {
  *port = service.port();
  const testing::TempFolder folder;
  const auto store = std::make_shared<history::Store>(folder.path() / "history.sqlite3");
  window->set_history(store);
  // As the settings dialog applies it, without a restart: sent and kept without its tracking parameters.
  core::Settings settings;
  settings.strip_tracking = true;
  session->apply(settings);
  const std::string first = "https://example.com/a?x=1&y=2";
  // The same address with a tracking parameter added. The clipboard gets this form, while the
  // request, the history and the expected result go by the one without it.
  const std::string first_tracked = first + "&utm_source=news";
  const std::string refused = "https://example.net/refuse";
  const std::string second = "http://example.org/b";
  // Builds both the copied text and the expected one, so they can differ only in the two links.
  // The refused address stays in place, and the full-width punctuation, the CRLF and the double
  // space show that nothing else is touched.
  const auto sentence = [&](const std::string& one, const std::string& two) {
    return "请看" + one + "，还有（" + refused + "）和 " + two + "。\r\n  谢谢！";
  };
  QGuiApplication::clipboard()->setText(QString::fromStdString(sentence(first_tracked, second)));
  ASSERT_EQ(call("io.github.quorvel.Quorvel1", "ShortenClipboard").type(), QDBusMessage::ReplyMessage);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.summaries.isEmpty(); }, 10000));

  // Each address as the stand-in was asked for it, and the link it answered.
  std::map<std::string, std::string> short_links;
  // Requests to /go are left out: they are link checks and have no "url=" in their body.
  for (const RecordedRequest& request : service.requests())
    if (!request.target.starts_with("/go?to="))
      short_links[QUrl::fromPercentEncoding(QByteArray::fromStdString(sent_address(request))).toStdString()] =
          service.base_url() + "/go?to=" + sent_address(request);
  // Three addresses were asked for, the refused one among them; its entry here is a link that was
  // never answered and is not used.
  ASSERT_EQ(short_links.size(), 3u);
  // Looking up the address without its tracking parameter works only if it was sent that way.
  // Otherwise the map yields an empty link and the texts differ.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            sentence(short_links[first], short_links[second]));
  EXPECT_EQ(notifications.summaries, QStringList{QString::fromUtf8("已复制替换链接后的文字")});
  EXPECT_TRUE(notifications.bodies.front().startsWith(QString::fromUtf8("替换了 2 个链接，1 个未能缩短")))
      << notifications.bodies.front().toStdString();

  // Checked and kept as any other link; the refused one is in neither.
  std::map<std::string, std::optional<std::string>> kept;
  // The entries may reach the store after the notification, so it is read again until both are
  // there. Each round starts from an empty map.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        kept.clear();
        store->for_each([&](const history::Entry& entry) {
          kept[entry.long_address] = entry.verification;
          return true;
        });
        return kept.size() == 2;
      },
      5000));
  EXPECT_EQ(kept,
            (std::map<std::string, std::optional<std::string>>{{first, "matches"}, {second, "matches"}}));

  // Nothing made: what was copied stays on the clipboard as it was.
  notifications.summaries.clear();
  // Emptied so that the next wait ends with the new notification and not with the one already
  // seen.
  notifications.bodies.clear();
  // Both addresses contain "refuse", so the service turns both down and no link is made.
  const QString all_refused = QStringLiteral("https://example.com/refuse-1 https://example.com/refuse-2");
  QGuiApplication::clipboard()->setText(all_refused);
  ASSERT_EQ(call("io.github.quorvel.Quorvel1", "ShortenClipboard").type(), QDBusMessage::ReplyMessage);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.summaries.isEmpty(); }, 10000));
  EXPECT_EQ(notifications.summaries, QStringList{QString::fromUtf8("未能缩短链接")});
  EXPECT_TRUE(notifications.bodies.front().startsWith(QString::fromUtf8("替换了 0 个链接，2 个未能缩短")));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), all_refused);
}

TEST_F(DesktopBusTest, AClipboardChangedWhileTheRequestWasOutKeepsWhatWasCopiedMeanwhile) {
  *port = service.port();
  const testing::TempFolder folder;
  const auto store = std::make_shared<history::Store>(folder.path() / "history.sqlite3");
  window->set_history(store);
  struct Case {
    QString copied;
    std::vector<std::string> addresses;  // in the history afterwards
    bool meanwhile_secret;               // what is copied meanwhile, a password manager's or plain text
  };
  const Case cases[] = {
      {QStringLiteral("https://example.com/one"), {"https://example.com/one"}, false},
      {QString::fromUtf8("看 https://example.com/a 和 https://example.com/b"),
       {"https://example.com/a", "https://example.com/b"},
       true},
  };
  // Grows from case to case, as both share one store: one address after the first, three after the
  // second.
  std::vector<std::string> kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copied.toStdString());
    notifications.summaries.clear();
    notifications.bodies.clear();
    gate->shut();
    QGuiApplication::clipboard()->setText(c.copied);
    // The gate's counter runs on through the cases, so arrival is measured against its value
    // before the call.
    const int before = gate->arrived();
    ASSERT_EQ(call("io.github.quorvel.Quorvel1", "ShortenClipboard").type(), QDBusMessage::ReplyMessage);
    // Once a request is at the gate, the clipboard has been read and the link is still to come:
    // the moment at which something else is copied.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->arrived() > before; }, 10000));
    auto* meanwhile = new QMimeData;
    meanwhile->setText(QStringLiteral("hunter2"));
    if (c.meanwhile_secret) meanwhile->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    // The clipboard takes ownership of the object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(meanwhile);
    gate->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.summaries.isEmpty(); }, 10000));

    EXPECT_EQ(notifications.summaries, QStringList{QString::fromUtf8("剪贴板已变，短链未复制")});
    // The links are not lost: the notification lists one for each address, so one in the first
    // case and two in the second.
    EXPECT_EQ(notifications.bodies.front().count(QString::fromStdString(service.base_url() + "/go?to=")),
              static_cast<qsizetype>(c.addresses.size()))
        << notifications.bodies.front().toStdString();
    // What was copied meanwhile stays, whether it is plain text or marked as secret.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hunter2"));
    kept.insert(kept.end(), c.addresses.begin(), c.addresses.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_TRUE(QTest::qWaitFor([&] { return kept_addresses(*store) == kept; }, 5000));
  }
}

TEST_F(DesktopBusTest, CallsBeyondTheQueueAreTurnedAwayAtOnceAndTheOthersTakeTurns) {
  *port = service.port();
  core::Settings settings;
  settings.parallel = 2;
  session->apply(settings);
  gate->shut();
  // One connection for all the calls, so they arrive in the order they were sent and the last
  // three are the ones beyond the queue.
  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other_program");
  constexpr int beyond = 3;
  // With two in progress and most_waiting in the queue the service is full; the three calls on top
  // must be turned away.
  const int calls = settings.parallel + OutsideShortening::most_waiting + beyond;
  std::vector<QDBusPendingCall> pending;
  for (int i = 0; i < calls; ++i) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(desktop_id), QString::fromLatin1(bus_path),
        QStringLiteral("io.github.quorvel.Quorvel1"), QStringLiteral("Shorten"));
    // The number makes every address different, so each call needs a request of its own.
    message << QStringLiteral("https://example.com/%1").arg(i) << QString();
    pending.push_back(other.asyncCall(message, 60000));
  }
  // Counts finished calls by the kind of their answer. Those still open are left out before their
  // reply is looked at.
  const auto finished = [&](QDBusMessage::MessageType type) {
    return std::count_if(pending.begin(), pending.end(), [type](const QDBusPendingCall& call) {
      return call.isFinished() && call.reply().type() == type;
    });
  };
  // The last ones are told at once, while the service still holds the first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished(QDBusMessage::ErrorMessage) == beyond; }, 20000));
  for (int i = calls - beyond; i < calls; ++i)
    EXPECT_EQ(pending[i].reply().errorName(), QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded"));
  // Although many calls are waiting, only as many requests as parallel allows have reached the
  // service.
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate->arrived() == settings.parallel; }, 10000));
  gate->open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished(QDBusMessage::ReplyMessage) == calls - beyond; }, 60000));
  for (int i = 0; i < calls - beyond; ++i)
    EXPECT_FALSE(pending[i].reply().arguments().value(0).toString().isEmpty()) << i;
  // Still 2 after the whole queue has run: while the gate was shut, no third request joined the
  // two it held.
  EXPECT_EQ(gate->most_at_once(), settings.parallel);
}

TEST_F(DesktopBusTest, ClosingTheWindowAnswersAndKeepsTheOpenShorteningsFirst) {
  *port = service.port();
  const testing::TempFolder folder;
  const auto store = std::make_shared<history::Store>(folder.path() / "history.sqlite3");
  window->set_history(store);
  window->show();
  // Connected before the window is closed, so an early signal would be counted and caught by the
  // checks below.
  const QSignalSpy closed(window.get(), &MainWindow::closed);
  gate->shut();
  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other_program");
  QDBusMessage message =
      QDBusMessage::createMethodCall(QString::fromLatin1(desktop_id), QString::fromLatin1(bus_path),
                                     QStringLiteral("io.github.quorvel.Quorvel1"), QStringLiteral("Shorten"));
  message << QStringLiteral("https://example.com/by-bus") << QString();
  // Its reply is collected only at the end, to show that the caller still gets the link after the
  // window was closed.
  const QDBusPendingCall shortened = other.asyncCall(message, 60000);
  QGuiApplication::clipboard()->setText(QStringLiteral("https://example.com/copied"));
  ASSERT_EQ(call("io.github.quorvel.Quorvel1", "ShortenClipboard").type(), QDBusMessage::ReplyMessage);
  // One request from the bus call and one from the clipboard, both held at the gate, so two
  // shortenings are open when the window closes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate->arrived() == 2; }, 10000));

  window->close();
  EXPECT_FALSE(window->isVisible());
  // The window disappears at once, but closed is held back until the open shortenings have ended.
  EXPECT_EQ(closed.count(), 0);
  // Nothing new is taken meanwhile.
  EXPECT_EQ(
      call("io.github.quorvel.Quorvel1", "Shorten", {QStringLiteral("https://example.com/late"), QString()})
          .errorName(),
      QStringLiteral("org.freedesktop.DBus.Error.Failed"));
  // Turning the late call away must not be taken for the end of the open work.
  EXPECT_EQ(closed.count(), 0);

  gate->open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 20000));
  // All in the history by the time the window has gone; the caller has its link.
  EXPECT_EQ(kept_addresses(*store),
            (std::vector<std::string>{"https://example.com/by-bus", "https://example.com/copied"}));
  // The reply travels over the other connection and can arrive a little after closed was emitted.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shortened.isFinished(); }, 10000));
  EXPECT_TRUE(shortened.reply().arguments().value(0).toString().startsWith(
      QString::fromStdString(service.base_url() + "/go?to=")))
      << shortened.reply().errorMessage().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.summaries.isEmpty(); }, 10000));
  EXPECT_EQ(notifications.summaries, QStringList{QString::fromUtf8("程序已退出，短链未复制")});
  // The shortened link was made and kept in the history, but the clipboard still holds the address
  // that was copied.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://example.com/copied"));
}

TEST_F(DesktopBusTest, AClipboardAPasswordManagerMarkedIsNeverSent) {
  auto* content = new QMimeData;
  // An address that would be shortened without the mark, so only the mark can be what stops it.
  content->setText(QStringLiteral("https://example.com/secret-token"));
  content->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
  QGuiApplication::clipboard()->setMimeData(content);
  // Goes through the desktop's generic action interface, which shows that the mark is respected on
  // this way in as well.
  ASSERT_EQ(call("org.freedesktop.Application", "ActivateAction",
                 {QStringLiteral("shorten-clipboard"), QVariant::fromValue(QVariantList{}),
                  QVariant::fromValue(QVariantMap{})})
                .type(),
            QDBusMessage::ReplyMessage);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.summaries.isEmpty(); }, 10000));
  EXPECT_EQ(notifications.bodies.front(),
            QString::fromUtf8("剪贴板的内容由密码管理器标为机密，未读取，也未发送"));
  // No request of any kind, not even a link check.
  EXPECT_TRUE(service.requests().empty());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://example.com/secret-token"));
}

TEST_F(DesktopBusTest, ActivateShowsTheWindowAndOpenFillsTheAddress) {
  ASSERT_FALSE(window->isVisible());
  ASSERT_EQ(call("org.freedesktop.Application", "Activate", {QVariant::fromValue(QVariantMap{})}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(
      call("org.freedesktop.Application", "Open",
           {QStringList{QStringLiteral("https://example.com/opened")}, QVariant::fromValue(QVariantMap{})})
          .type(),
      QDBusMessage::ReplyMessage);
  // Opening an address puts it into the input field, as if it had been typed there.
  EXPECT_EQ(window->findChild<QLineEdit*>(QString::fromUtf8("编辑框1"))->text(),
            QStringLiteral("https://example.com/opened"));
  // An unknown action name is answered with an error, so the caller learns that nothing was done.
  EXPECT_EQ(call("org.freedesktop.Application", "ActivateAction",
                 {QStringLiteral("no-such-action"), QVariant::fromValue(QVariantList{}),
                  QVariant::fromValue(QVariantMap{})})
                .type(),
            QDBusMessage::ErrorMessage);
}

TEST_F(DesktopBusTest, ThePortalsShortcutShortensTheClipboard) {
  *port = service.port();
  // The binding takes several messages back and forth, so the event loop has to run before the
  // portal has seen the shortcut.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !portal.bound_ids.isEmpty(); }, 10000));
  EXPECT_EQ(portal.bound_ids, QStringList{QStringLiteral("shorten-clipboard")});
  EXPECT_EQ(portal.triggers, QStringList{QStringLiteral("CTRL+ALT+s")});
  QGuiApplication::clipboard()->setText(QStringLiteral("https://example.com/by-key"));
  // The binding's answer may still be on its way; Activated counts only for the session bound.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Sent again about every 300 ms until a notification shows that one was accepted. A late
        // second one would shorten the short link itself, so the checks below look at the first
        // notification and only at the start of the link.
        portal.activate(QStringLiteral("shorten-clipboard"));
        return QTest::qWaitFor([&] { return !notifications.summaries.isEmpty(); }, 300);
      },
      10000));
  EXPECT_EQ(notifications.summaries.front(), QString::fromUtf8("已复制短链"));
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QString::fromStdString(service.base_url())));
}

class DefaultServiceTest : public DesktopBusTest {
 protected:
  void SetUp() override {
    // Has to be set before the base SetUp, which copies it into the settings the session is
    // created with.
    default_service = "first";
    DesktopBusTest::SetUp();
  }
};

TEST_F(DefaultServiceTest, TheSettingWinsOverTheSelectedRow) {
  *port = service.port();
  // Row 1 is "second" and the call names no service, so a request to /first can only come from the
  // setting.
  window->findChild<QTableWidget*>(QString::fromUtf8("超级列表框1"))->selectRow(1);
  const QDBusMessage reply =
      call("io.github.quorvel.Quorvel1", "Shorten", {QStringLiteral("https://example.com/x"), QString()});
  ASSERT_EQ(reply.arguments().size(), 3);
  EXPECT_EQ(reply.arguments()[2].toString(), QString());
  EXPECT_EQ(targets().front(), "/first");
}

}  // namespace
}  // namespace quorvel::app

#include "desktop_bus_test.moc"
