/*
 * Checks which picture window_icon() yields, the one installed in the icon theme or the one built
 * into the program. The fixture points Qt's icon theme settings at a temporary hicolor folder, and
 * the tests compare 16 pixel renderings with the expected picture or colour.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include "app/qt_test_application.h"
#include "app/tip/tip_window.h"
#include "app/window_resources.h"

namespace quorvel::app {
namespace {

// A hicolor theme in a temporary folder, holding the program's icon when asked
// to, for as long as the test runs.
class InstalledThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quorvel::testing::qt_application();
    // These settings hold for the whole process. They are saved before the first assertion because
    // TearDown runs even after a failed SetUp and then needs real values to put back.
    saved_paths_ = QIcon::themeSearchPaths();
    saved_theme_ = QIcon::themeName();
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("hicolor/16x16/apps")));
    QFile index(folder_.filePath(QStringLiteral("hicolor/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=hicolor\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n");
    index.close();
    QIcon::setThemeSearchPaths({folder_.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));
  }
  void TearDown() override {
    QIcon::setThemeSearchPaths(saved_paths_);
    QIcon::setThemeName(saved_theme_);
  }

  // The name is spelled out: it must match the installed icon files, whatever the code calls it.
  void install_icon(QColor colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(
        image.save(folder_.filePath(QStringLiteral("hicolor/16x16/apps/io.github.quorvel.Quorvel.png"))));
  }

  // Both sides of a comparison are brought to one format, since QImage equality also looks at the
  // format.
  static QImage at_16_px(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  }

 private:
  QTemporaryDir folder_;
  QStringList saved_paths_;
  QString saved_theme_;
};

TEST_F(InstalledThemeTest, BuiltInIconWhenTheThemeHasNone) {
  register_window_resources();
  const QImage built_in =
      QImage(QStringLiteral(":/quorvel/window_icon.png")).convertToFormat(QImage::Format_ARGB32);
  // A resource that cannot be found loads as a null image, and two null images would compare
  // equal.
  ASSERT_FALSE(built_in.isNull());
  EXPECT_EQ(at_16_px(window_icon()), built_in);
}

TEST_F(InstalledThemeTest, InstalledIconWinsForBothWindows) {
  const QColor installed(0xC0, 0x10, 0x20);
  install_icon(installed);
  // The image is filled with one colour, so a pixel near the middle stands for all of it.
  EXPECT_EQ(at_16_px(window_icon()).pixelColor(8, 8), installed);
  TipWindow tip;
  EXPECT_EQ(at_16_px(tip.windowIcon()).pixelColor(8, 8), installed);
}

}  // namespace
}  // namespace quorvel::app
