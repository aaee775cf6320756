// Everything that reaches the window from outside it: the session bus, the
// clipboard shortening and its notifications, the desktop-wide shortcut, the
// tray icon and the settings dialog.
#pragma once

#include <QObject>
#include <QPointer>

#include "core/settings.h"

namespace quorvel::app {

class ClipboardShortening;
class DesktopShortcut;
class MainWindow;
class OutsideShortening;
class TrayIcon;

class DesktopSession final : public QObject {
  Q_OBJECT

 public:
  // publish: own the bus name so later starts and other programs reach this
  // window (false for --new-instance); a window already shown does so after
  // its first frame.
  DesktopSession(MainWindow& window, const core::Settings& settings, bool link_check, bool publish);
  ~DesktopSession() override;

  void show_window();
  void shorten_clipboard();
  // Closing the window or quitting from the tray: the shortenings asked for
  // from outside are answered and kept in the history first, for at most the
  // request time-out; the window closes (ending the program) after them.
  void quit_after_open_shortenings();
  // Opens 设置…, or brings the open one forward.
  void show_settings();
  // Applies what the settings dialog saved, as far as it can be without a restart.
  void apply(const core::Settings& settings);
  TrayIcon* tray() const { return tray_; }
  // --shorten-clipboard with nobody to hand it to: shortens the clipboard
  // without a window, tells the waiting shell the status, and keeps the link
  // on the clipboard until another program takes it over. Never returns.
  [[noreturn]] void serve_clipboard_command();

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void add_menu();
  void show_tray(bool on);
  void quit_now();
  void publish_on_session_bus();

  QPointer<MainWindow> window_;
  core::Settings settings_;  // as the file says, without the command line's flags
  OutsideShortening* shortening_;
  ClipboardShortening* clipboard_;
  TrayIcon* tray_ = nullptr;
  DesktopShortcut* shortcut_ = nullptr;  // only for the Quorvel that owns the bus name
  bool publish_after_first_frame_ = false;
  bool published_ = false;
  bool quitting_ = false;  // waiting for open shortenings before the window closes
  bool leaving_ = false;   // the window's close goes through
};

}  // namespace quorvel::app
