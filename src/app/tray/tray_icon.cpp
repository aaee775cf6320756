/*
 * Builds the tray menu and ties its entries and a click on the icon to the callbacks in
 * TrayActions, which do the actual work.
 */
#include "app/tray/tray_icon.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include "app/window_resources.h"

namespace quorvel::app {

// The menu is created without a parent, so the caller must delete it. `owner` is the context of
// each connection: once it is destroyed, the entries call nothing.
QMenu* build_tray_menu(const TrayActions& actions, QObject* owner) {
  auto* menu = new QMenu;
  menu->setObjectName(QStringLiteral("tray_menu"));
  menu->addAction(QString::fromUtf8("显示主窗口"), owner, actions.show_window);
  menu->addAction(QString::fromUtf8("缩短剪贴板中的链接"), owner, actions.shorten_clipboard);
  menu->addAction(QString::fromUtf8("历史记录…"), owner, actions.show_history);
  menu->addAction(QString::fromUtf8("设置…"), owner, actions.show_settings);
  menu->addSeparator();
  menu->addAction(QString::fromUtf8("退出"), owner, actions.quit);
  return menu;
}

TrayIcon::TrayIcon(TrayActions actions, QObject* parent)
    : QObject(parent),
      menu_(build_tray_menu(actions, this)),
      icon_(new QSystemTrayIcon(window_icon(), this)) {
  icon_->setContextMenu(menu_);
  icon_->setToolTip(QStringLiteral("Quorvel"));
  connect(icon_, &QSystemTrayIcon::activated, this,
          [show = actions.show_window](QSystemTrayIcon::ActivationReason why) {
            // Trigger is the plain click; double clicks, middle clicks and context-menu requests
            // also arrive here and are ignored.
            if (why == QSystemTrayIcon::Trigger) show();
          });
}

// setContextMenu does not take ownership, so the menu is deleted here; the icon goes with its
// parent.
TrayIcon::~TrayIcon() { delete menu_; }

void TrayIcon::set_visible(bool visible) { icon_->setVisible(visible); }

void TrayIcon::set_note(const QString& note) {
  icon_->setToolTip(note.isEmpty() ? QStringLiteral("Quorvel") : QStringLiteral("Quorvel\n") + note);
}

}  // namespace quorvel::app
