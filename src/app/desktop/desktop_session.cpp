#include "app/desktop/desktop_session.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/bus/bus_service.h"
#include "app/bus/session_bus.h"
#include "app/bus/single_instance.h"
#include "app/desktop/clipboard_shortening.h"
#include "app/desktop/detached_command.h"
#include "app/desktop/outside_shortening.h"
#include "app/history/history_recorder.h"
#include "app/main_window/main_window.h"
#include "app/qt_text.h"
#include "app/run_until_closed.h"
#include "app/settings/settings_dialog.h"
#include "app/shortcut/desktop_shortcut.h"
#include "app/tray/tray_icon.h"
#include "catalogue/interface_columns.h"
#include "core/autostart_entry.h"
#include "http/event_pump.h"

namespace quorvel::app {
namespace {

// How long a command that is done waits for its notification to reach the server.
constexpr int notification_wait_ms = 2000;

// A request's own time-out: open shortenings have ended by then. Past it they
// are stopped, and what they tell within the grace is still kept.
constexpr std::chrono::seconds quit_wait{30};
constexpr std::chrono::seconds stopped_grace{2};

// A window whose first frame never comes (a display that draws nothing) is published all the same.
constexpr std::chrono::seconds first_frame_wait{2};

// Replies and notifications queued on the session bus leave before the
// process ends: the bus answers this call after everything sent before it.
void flush_session_bus() {
  QDBusConnection bus = session_bus();
  if (!bus.isConnected()) return;
  bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
           QDBus::Block, notification_wait_ms);
}

}  // namespace

DesktopSession::DesktopSession(MainWindow& window, const core::Settings& settings, bool link_check,
                               bool publish)
    : QObject(&window),
      window_(&window),
      settings_(settings),
      shortening_(new OutsideShortening(window, settings.default_service, link_check, this)),
      clipboard_(new ClipboardShortening(*shortening_, this)) {
  shortening_->set_batch_settings(settings.parallel, settings.strip_tracking);
  add_menu();
  window.installEventFilter(this);
  show_tray(settings.tray);
  // A settings file edited by hand is followed too; a stat when nothing changed.
  std::error_code error;
  if (std::filesystem::exists(core::autostart_entry_file(), error) != settings.autostart)
    core::set_autostart(settings.autostart, QCoreApplication::applicationFilePath().toStdString());
  if (!publish) return;
  // A window on screen claims the bus name and takes its shortcut once its
  // first frame is drawn, which they would hold up; one started hidden (in
  // the tray, for a command) at once, as nothing else answers for it.
  if (!window.isVisible()) {
    publish_on_session_bus();
    return;
  }
  publish_after_first_frame_ = true;
  QTimer::singleShot(first_frame_wait, this, [this] { publish_on_session_bus(); });
}

void DesktopSession::publish_on_session_bus() {
  if (published_) return;
  published_ = true;
  BusActions actions;
  actions.show_window = [this] { show_window(); };
  actions.open_address = [this](const QString& address) {
    if (auto* box = window_ ? window_->findChild<QLineEdit*>(QString::fromUtf8("编辑框1")) : nullptr)
      box->setText(address);
  };
  actions.shorten_clipboard = [this] { return clipboard_->run(); };
  actions.shortening = shortening_;
  if (!publish_on_bus(*new BusService(std::move(actions), this))) return;
  shortcut_ = new DesktopShortcut(this);
  connect(shortcut_, &DesktopShortcut::activated, this, &DesktopSession::shorten_clipboard);
  connect(shortcut_, &DesktopShortcut::problem_changed, this, [this](const QString& problem) {
    if (tray_) tray_->set_note(problem);
  });
  shortcut_->set_keys(QString::fromStdString(settings_.shortcut));
  if (tray_) tray_->set_note(shortcut_->problem());
}

DesktopSession::~DesktopSession() = default;

void DesktopSession::add_menu() {
  QMenu* menu = window_->menuBar()->addMenu(QString::fromUtf8("工具"));
  menu->setObjectName(QStringLiteral("tools_menu"));
  menu->addAction(QString::fromUtf8("缩短剪贴板中的链接"), this, [this] { shorten_clipboard(); });
  menu->addAction(QString::fromUtf8("设置…"), this, [this] { show_settings(); });
}

void DesktopSession::show_tray(bool on) {
  if (on && !tray_) {
    TrayActions actions;
    actions.show_window = [this] { show_window(); };
    actions.shorten_clipboard = [this] { shorten_clipboard(); };
    actions.show_history = [this] {
      if (window_) window_->show_history_window();
    };
    actions.show_settings = [this] { show_settings(); };
    actions.quit = [this] { quit_after_open_shortenings(); };
    tray_ = new TrayIcon(std::move(actions), this);
  }
  if (tray_) tray_->set_visible(on);
  if (tray_ && shortcut_) tray_->set_note(shortcut_->problem());
  // Without a tray to come back through, closing the window still ends the program.
  QApplication::setQuitOnLastWindowClosed(!(on && QSystemTrayIcon::isSystemTrayAvailable()));
}

bool DesktopSession::eventFilter(QObject* watched, QEvent* event) {
  // The type first: the window's own destructor sends it events (a hide), and
  // reading window_ then would see a MainWindow that is already only a QWidget.
  if (event->type() == QEvent::Paint && publish_after_first_frame_ && watched == window_) {
    publish_after_first_frame_ = false;
    QTimer::singleShot(0, this, [this] { publish_on_session_bus(); });
  }
  if (event->type() != QEvent::Close || watched != window_ || leaving_)
    return QObject::eventFilter(watched, event);
  const bool tray_stays = !QApplication::quitOnLastWindowClosed();
  if (!tray_stays && shortening_->open() == 0 && !quitting_) return QObject::eventFilter(watched, event);
  event->ignore();
  window_->hide();
  if (!tray_stays) quit_after_open_shortenings();
  return true;
}

void DesktopSession::quit_after_open_shortenings() {
  if (window_) window_->hide();
  if (quitting_) return;
  quitting_ = true;
  QTimer::singleShot(quit_wait, this, [] { http::request_stop(); });
  QTimer::singleShot(quit_wait + stopped_grace, this, [this] { quit_now(); });
  shortening_->finish_open([this] { quit_now(); });
}

void DesktopSession::quit_now() {
  if (leaving_ || !window_) return;
  leaving_ = true;
  if (const QPointer<HistoryRecorder> history = window_->history_recorder()) history->wait_until_written();
  flush_session_bus();
  window_->close();
}

void DesktopSession::show_settings() {
  if (auto* open = window_ ? window_->findChild<SettingsDialog*>() : nullptr) {
    open->show();
    open->raise();
    open->activateWindow();
    return;
  }
  if (!window_) return;
  QStringList names;
  if (const auto* list = window_->findChild<QTableWidget*>(QString::fromUtf8("超级列表框1")))
    for (int row = 0; row < list->rowCount(); ++row)
      names << to_qstring(
          window_->controls()
              .cell_text(catalogue::control::interface_list, row, catalogue::interface_column::name)
              .view());
  auto* dialog = new SettingsDialog(
      settings_, names, core::settings_file(), [this](const core::Settings& settings) { apply(settings); },
      window_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  if (shortcut_) dialog->set_shortcut_note(shortcut_->problem());
  dialog->show();
}

void DesktopSession::apply(const core::Settings& settings) {
  const core::Settings before = std::exchange(settings_, settings);
  if (!window_) return;
  window_->set_copy_on_success(settings.copy_on_success);
  window_->set_link_check(settings.verify);
  shortening_->set_link_check(settings.verify);
  shortening_->set_default_service(settings.default_service);
  // An open batch window keeps what it was opened with; the next one, and the clipboard, follow at once.
  window_->set_batch_settings(settings.parallel, settings.strip_tracking);
  shortening_->set_batch_settings(settings.parallel, settings.strip_tracking);
  show_tray(settings.tray);
  if (shortcut_) shortcut_->set_keys(QString::fromStdString(settings.shortcut));
  if (before.autostart != settings.autostart) {
    const std::string error =
        core::set_autostart(settings.autostart, QCoreApplication::applicationFilePath().toStdString());
    if (!error.empty())
      QMessageBox::warning(window_, QString::fromUtf8("开机启动"), QString::fromStdString(error));
  }
}

void DesktopSession::show_window() {
  if (!window_) return;
  window_->show();
  window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window_->raise();
  window_->activateWindow();
}

void DesktopSession::shorten_clipboard() { clipboard_->run(); }

void DesktopSession::serve_clipboard_command() {
  // A later start may show this process's window meanwhile; then it lives on until that is closed.
  connect(window_, &MainWindow::closed, [] { end_process(0); });
  clipboard_->run([window = window_](bool placed, QDBusPendingCall told) {
    tell_command_status(placed ? 0 : 1);
    // On X11 and Wayland the clipboard is served by its owner: stay until another program owns it.
    // A display of no desktop (offscreen) has no other program to serve.
    const QString platform = QGuiApplication::platformName();
    if (placed && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
      QClipboard* clipboard = QGuiApplication::clipboard();
      QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [clipboard, window] {
        if (!clipboard->ownsClipboard() && !(window && window->isVisible())) end_process(0);
      });
      return;
    }
    const int status = placed ? 0 : 1;
    const auto leave = [status, window] {
      if (!(window && window->isVisible())) end_process(status);
    };
    auto* watcher = new QDBusPendingCallWatcher(told, qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, leave);
    QTimer::singleShot(notification_wait_ms, leave);
  });
  end_process(QApplication::exec());
}

}  // namespace quorvel::app
