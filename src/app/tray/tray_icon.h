// The icon in the desktop's tray (setting tray=on): a click shows the window,
// its menu reaches what a user does without it.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMenu;
class QSystemTrayIcon;

namespace quorvel::app {

struct TrayActions {
  std::function<void()> show_window;
  std::function<void()> shorten_clipboard;
  std::function<void()> show_history;
  std::function<void()> show_settings;
  std::function<void()> quit;
};

class TrayIcon final : public QObject {
  Q_OBJECT

 public:
  TrayIcon(TrayActions actions, QObject* parent);
  ~TrayIcon() override;

  void set_visible(bool visible);
  // A line under the name in the tooltip, such as a shortcut another program holds; "" for none.
  void set_note(const QString& note);
  QMenu& menu() { return *menu_; }

 private:
  QMenu* menu_;
  QSystemTrayIcon* icon_;
};

// The tray menu's entries, in order, so other menus and tests name them alike.
QMenu* build_tray_menu(const TrayActions& actions, QObject* owner);

}  // namespace quorvel::app
