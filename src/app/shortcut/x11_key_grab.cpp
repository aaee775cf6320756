/*
 * Grabs one key combination on the root window and picks its presses out of the native event
 * stream. grab() turns the Qt key into a key symbol and then a keycode, and registers it once for
 * each lock state; release() undoes exactly those grabs. The event filter compares incoming
 * presses with keycode_ and modifiers_, where a keycode of 0 means that nothing is held.
 */
#include "app/shortcut/x11_key_grab.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <array>
#include <cstdlib>
#include <memory>

namespace quorvel::app {
namespace {

// Null without an application object or on a platform other than X11, so callers must test it.
xcb_connection_t* x11_connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t root_window(xcb_connection_t* connection) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  return screen ? screen->root : XCB_NONE;
}

// The X11 key symbol of a Qt key: Latin letters, digits, F1-F35 and a few named keys.
xcb_keysym_t key_symbol(Qt::Key key) {
  // The lower-case symbol is used: Key_S is 18 past Key_A and gives 's'.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<xcb_keysym_t>('a' + (key - Qt::Key_A));
  // For digits and the space, Qt's code and the X11 symbol are the same ASCII number.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space) return static_cast<xcb_keysym_t>(key);
  // Function keys are consecutive in both sets: F5 gives 0xffbe + 4 = 0xffc2.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return 0xffbe + static_cast<xcb_keysym_t>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Insert:
      return 0xff63;
    case Qt::Key_Home:
      return 0xff50;
    case Qt::Key_End:
      return 0xff57;
    case Qt::Key_Pause:
      return 0xff13;
    case Qt::Key_Print:
      return 0xff61;
    default:
      return 0;
  }
}

// Assumes the usual X11 layout, with Alt on Mod1 and Meta on Mod4.
std::uint16_t modifier_mask(Qt::KeyboardModifiers modifiers) {
  std::uint16_t mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & Qt::ControlModifier) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & Qt::AltModifier) mask |= XCB_MOD_MASK_1;
  if (modifiers & Qt::MetaModifier) mask |= XCB_MOD_MASK_4;
  return mask;
}

// Caps Lock and Num Lock must not turn the shortcut off, so each of their states is grabbed too.
constexpr std::array<std::uint16_t, 4> lock_states{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                   XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

}  // namespace

X11KeyGrab::X11KeyGrab(QObject* parent) : QObject(parent) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeyGrab::~X11KeyGrab() {
  release();
  // The application may already be gone when this object is destroyed.
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

QString X11KeyGrab::grab(const QString& portable_keys) {
  // The old grab goes first, so after a failure no shortcut is held, not even the earlier one.
  release();
  xcb_connection_t* connection = x11_connection();
  if (!connection) return QString::fromUtf8("不是 X11 会话");
  const QKeySequence sequence = QKeySequence::fromString(portable_keys, QKeySequence::PortableText);
  if (sequence.count() != 1) return QString::fromUtf8("快捷键只能是一个组合键");
  const xcb_keysym_t symbol = key_symbol(sequence[0].key());
  const std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
      xcb_key_symbols_alloc(connection), &xcb_key_symbols_free);
  // An unsupported key has symbol 0 and skips the lookup. The result is an array from the C
  // allocator, hence std::free; only its first keycode is used.
  const std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(
      symbol && symbols ? xcb_key_symbols_get_keycode(symbols.get(), symbol) : nullptr, &std::free);
  if (!codes || *codes == XCB_NO_SYMBOL) return QString::fromUtf8("X11 不认识快捷键 %1").arg(portable_keys);
  const std::uint16_t modifiers = modifier_mask(sequence[0].keyboardModifiers());
  const xcb_window_t root = root_window(connection);
  bool taken = false;
  for (const std::uint16_t lock : lock_states) {
    // The checked form lets the error of each grab be read right here instead of arriving later in
    // the event loop.
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 1, root, modifiers | lock, *codes,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
      taken = true;
      std::free(error);
    }
  }
  if (taken) {
    // Some of the four grabs may have succeeded, so all are undone; otherwise the key would work
    // or not depending on Caps Lock and Num Lock.
    for (const std::uint16_t lock : lock_states) xcb_ungrab_key(connection, *codes, root, modifiers | lock);
    xcb_flush(connection);
    return QString::fromUtf8("快捷键 %1 已被其他程序占用").arg(portable_keys);
  }
  // Stored only after complete success, since a nonzero keycode is what release() and the event
  // filter take as a held grab.
  keycode_ = *codes;
  modifiers_ = modifiers;
  return {};
}

void X11KeyGrab::release() {
  if (keycode_ == 0) return;
  if (xcb_connection_t* connection = x11_connection()) {
    for (const std::uint16_t lock : lock_states)
      xcb_ungrab_key(connection, keycode_, root_window(connection), modifiers_ | lock);
    // Requests are buffered, so without the flush the key could stay grabbed for a while.
    xcb_flush(connection);
  }
  keycode_ = 0;
}

bool X11KeyGrab::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (keycode_ == 0 || type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only marks events sent by another client, so it is masked off before comparing the
  // type.
  if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
  const auto* press = static_cast<const xcb_key_press_event_t*>(message);
  constexpr std::uint16_t locks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
  // Lock bits and the mouse-button bits above 0xff are ignored: Ctrl+Alt with Num Lock on is 0x1c,
  // and without 0x10 it equals the stored 0x0c.
  if (press->detail != keycode_ || (press->state & ~locks & 0xff) != modifiers_) return false;
  emit activated();
  // True stops further handling of the press by Qt; the earlier returns of false let other events
  // through.
  return true;
}

}  // namespace quorvel::app
