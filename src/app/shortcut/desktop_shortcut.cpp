/*
 * Keeps one shortcut alive through one of two backends and forwards the activations of both as its
 * own signal. With a session bus the portal is tried first, and its unavailable signal leads to
 * the key grab; a refusal is only reported.
 */
#include "app/shortcut/desktop_shortcut.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include "app/bus/bus_service.h"
#include "app/bus/session_bus.h"
#include "app/shortcut/portal_shortcut.h"
#include "app/shortcut/x11_key_grab.h"

namespace quorvel::app {

DesktopShortcut::DesktopShortcut(QObject* parent) : QObject(parent) {}

void DesktopShortcut::set_keys(const QString& portable_keys) {
  // Repeating the same keys does nothing once a backend or a problem exists, so a saved dialog
  // with an unchanged shortcut does not bind it anew.
  if (portable_keys == keys_ && (portal_ || grab_ || !problem_.isEmpty())) return;
  keys_ = portable_keys;
  delete portal_;
  if (grab_) grab_->release();
  set_problem({});
  if (keys_.isEmpty()) return;
  if (!session_bus().isConnected()) return use_key_grab();
  portal_ = new PortalShortcut(this);
  connect(portal_, &PortalShortcut::activated, this, &DesktopShortcut::activated);
  connect(portal_, &PortalShortcut::unavailable, this, &DesktopShortcut::use_key_grab);
  connect(portal_, &PortalShortcut::refused, this, &DesktopShortcut::set_problem);
  portal_->bind(QString::fromLatin1(shorten_clipboard_action), QString::fromUtf8("缩短剪贴板中的链接"),
                portal_trigger(keys_));
}

void DesktopShortcut::use_key_grab() {
  delete portal_;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    return set_problem(
        QString::fromUtf8("此桌面不提供全局快捷键；请在桌面的键盘设置中为"
                          "“缩短剪贴板中的链接”指定按键"));
  }
  // Created once and reused, since a second connection would report each press twice.
  if (!grab_) {
    grab_ = new X11KeyGrab(this);
    connect(grab_, &X11KeyGrab::activated, this, &DesktopShortcut::activated);
  }
  set_problem(grab_->grab(keys_));
}

// Signals only real changes.
void DesktopShortcut::set_problem(const QString& problem) {
  if (problem == problem_) return;
  problem_ = problem;
  emit problem_changed(problem_);
}

}  // namespace quorvel::app
