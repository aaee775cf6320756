// Every control of every window has a name a screen reader announces.
#include <QMenuBar>
#include <QPointer>

#include "app/accessible_names.h"
#include "app/main_window_fixture.h"
#include "app/qr/qr_window.h"
#include "app/tip/tip_window.h"

namespace quorvel::app {
namespace {

using AccessibilityTest = testing::MainWindowFixture;

TEST_F(AccessibilityTest, MainWindowControlsAreNamed) {
  show_active();
  testing::expect_every_control_named(*window);
}

TEST_F(AccessibilityTest, TipWindowControlsAreNamed) {
  show_active();
  // The tip window is reached as the first entry of the first menu, by position, so reordering the
  // menus breaks this step.
  window->menuBar()->actions().at(0)->menu()->actions().at(0)->trigger();
  // Stays null when no visible TipWindow is found, which the assertion below turns into a failure
  // before anything is dereferenced.
  QPointer<TipWindow> tip;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* shown = qobject_cast<TipWindow*>(top); shown && shown->isVisible()) tip = shown;
  ASSERT_FALSE(tip.isNull());
  testing::expect_every_control_named(*tip);
  delete tip.data();
}

TEST_F(AccessibilityTest, QrWindowControlsAreNamedWithAndWithoutACode) {
  for (const QString& text : {QStringLiteral("http://127.0.0.1/s/x"), QString(3000, QLatin1Char('x'))}) {
    SCOPED_TRACE(text.size());
    QrWindow qr(text, window.get());
    // This window lives on the stack, so Qt must not delete it when it closes.
    qr.setAttribute(Qt::WA_DeleteOnClose, false);
    qr.show();
    testing::expect_every_control_named(qr);
  }
}

}  // namespace
}  // namespace quorvel::app
