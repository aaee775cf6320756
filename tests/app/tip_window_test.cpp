/*
 * Opens the tip window from the main window's menu and checks the places of its controls, its
 * modality and how its picture is scaled. The fixture's two helpers frame each window test:
 * open_tip_window returns the visible window or null, and close_with_escape waits until it has
 * been destroyed, so that it no longer blocks the main window. The last test calls
 * picture_placement alone, without a window.
 */
#include "app/tip/tip_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "app/main_window_fixture.h"
#include "app/tip/picture_box.h"

namespace quorvel::app {
namespace {

class TipWindowTest : public testing::MainWindowFixture {
 protected:
  // Opens the tip window as the user does, through the menu.
  TipWindow* open_tip_window() {
    window->menuBar()->actions().at(0)->menu()->actions().at(0)->trigger();
    // The tip window has no parent, so it is searched for among the top-level widgets instead of
    // the main window's children.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* tip = qobject_cast<TipWindow*>(top); tip && tip->isVisible()) return tip;
    return nullptr;
  }

  // Closes it with Esc, pressed as the user presses it, and waits until it is gone.
  void close_with_escape(TipWindow* tip) {
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(tip));
    QPointer<TipWindow> alive(tip);
    QTest::keyClick(tip->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
  }
};

// place is relative to the parent widget, not to the screen. A null text leaves the text
// unchecked.
struct TipPlace {
  const char* name;
  const char* parent;  // "" for the window itself
  QRect place;
  const char* text;
  int pixel_size;  // 0: the default font
};

TEST_F(TipWindowTest, ControlsSitAtTheirPlacesAndStayThereWhenResized) {
  const TipPlace places[] = {
      {"透明标签4", "", {19, 20, 208, 32}, nullptr, 14},
      {"分组框1", "", {8, 74, 224, 122}, nullptr, 14},
      {"透明标签1", "分组框1", {37, 16, 155, 32}, "编码不易，感谢有你。", 14},
      {"透明标签2", "分组框1", {57, 61, 111, 32}, "支持作者不再犹豫", 0},
      {"透明标签3", "分组框1", {155, 88, 56, 32}, "BY:ZR407", 14},
      {"图片框2", "", {237, -9, 240, 248}, nullptr, 0},
  };
  show_active();
  TipWindow* tip = open_tip_window();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->findChild<QGroupBox*>(QString::fromUtf8("分组框1"))->title(), QString::fromUtf8("关于打赏"));
  EXPECT_TRUE(tip->findChild<QLabel*>(QString::fromUtf8("透明标签4"))->text().endsWith('\n'));

  // The opening size, a larger and a smaller one. The places must not move even when the window is
  // asked to shrink to 200, left of the picture box at x 237.
  for (QSize size : {tip->size(), QSize(700, 420), QSize(200, 100)}) {
    tip->resize(size);
    for (const TipPlace& expected : places) {
      SCOPED_TRACE(expected.name);
      const auto* widget = tip->findChild<QWidget*>(QString::fromUtf8(expected.name));
      ASSERT_NE(widget, nullptr);
      const QWidget* parent =
          *expected.parent ? tip->findChild<QWidget*>(QString::fromUtf8(expected.parent)) : tip;
      EXPECT_EQ(widget->parentWidget(), parent);
      EXPECT_EQ(widget->geometry(), expected.place);
      if (expected.text) {
        EXPECT_EQ(widget->property("text").toString(), QString::fromUtf8(expected.text));
      }
      if (expected.pixel_size) {
        EXPECT_EQ(widget->font().pixelSize(), expected.pixel_size);
      }
    }
  }
  EXPECT_EQ(tip->findChild<QLabel*>(QString::fromUtf8("透明标签2"))->font(), window->font());
  close_with_escape(tip);
}

TEST_F(TipWindowTest, OpensCentredWithEmptyCaptionAndBlocksTheMainWindowUntilClosed) {
  show_active();
  int clicks = 0;
  auto* generate = control<QPushButton>("按钮_生成");
  QObject::connect(generate, &QPushButton::clicked, [&] { ++clicks; });

  TipWindow* tip = open_tip_window();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(tip));
  EXPECT_TRUE(tip->windowTitle().trimmed().isEmpty());
  EXPECT_EQ(tip->parentWidget(), nullptr);
  EXPECT_EQ(tip->size(), QSize(479, 200));
  EXPECT_FALSE(tip->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(tip->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_LT(tip->minimumWidth(), tip->maximumWidth());  // resizable
  // Halving odd sizes can shift a centre by a pixel, so a small distance is allowed.
  EXPECT_LE((tip->frameGeometry().center() - tip->screen()->geometry().center()).manhattanLength(), 2);
  EXPECT_EQ(QApplication::activeModalWidget(), tip);

  // Input goes through the window system, which holds it back from a blocked window.
  const QPoint on_generate = generate->mapTo(window.get(), generate->rect().center());
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, on_generate);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(window->isVisible());

  close_with_escape(tip);
  window->activateWindow();  // the window manager's part; the offscreen platform has none
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // The same click at the same point now counts, so it was the tip window and not a wrong position
  // that held the first one back.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, on_generate);
  EXPECT_EQ(clicks, 1);
}

TEST_F(TipWindowTest, PictureIsShrunkToTheBoxAndCentred) {
  TipWindow* tip = open_tip_window();
  ASSERT_NE(tip, nullptr);
  const auto* picture = tip->findChild<PictureBox*>(QString::fromUtf8("图片框2"));
  ASSERT_NE(picture, nullptr);
  // A square picture 240 wide leaves 8 of the box's 248 rows, split 4 above and 4 below.
  EXPECT_EQ(picture->picture_rect(), QRect(0, 4, 240, 240));
  close_with_escape(tip);
}

TEST(PicturePlacement, NaturalSizeWhenItFitsShrunkInProportionOtherwise) {
  // Pictures are shrunk but not enlarged: 100 by 50 keeps its size and is centred at (240 - 100) /
  // 2 = 70 and (248 - 50) / 2 = 99. The tighter side sets the scale: 100 by 400 is limited by its
  // height, 248 / 400 = 0.62, so it becomes 62 wide and starts at (240 - 62) / 2 = 89. An empty
  // picture gives an empty rectangle.
  const struct {
    QSize picture;
    QSize box;
    QRect placed;
  } cases[] = {
      {{1080, 1080}, {240, 248}, {0, 4, 240, 240}}, {{100, 50}, {240, 248}, {70, 99, 100, 50}},
      {{240, 248}, {240, 248}, {0, 0, 240, 248}},   {{2000, 1000}, {240, 248}, {0, 64, 240, 120}},
      {{100, 400}, {240, 248}, {89, 0, 62, 248}},   {{0, 0}, {240, 248}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(picture_placement(c.picture, c.box), c.placed) << c.picture.width();
}

}  // namespace
}  // namespace quorvel::app
