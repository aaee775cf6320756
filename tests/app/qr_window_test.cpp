// The QR code window: what it draws must read back as the link, at any size.
#include "app/qr/qr_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/qr_decoder.h"
#include "app/qr_test_texts.h"
#include "app/qt_test_application.h"

namespace quorvel::app {
namespace {

// The window may delete itself at any time after close, so the fixture holds it in a QPointer,
// which turns null when that happens. TearDown then deletes either nothing or a window that is
// still there. A test that opens several closes each one first, because the pointer follows only
// the latest.
class QrWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::qt_application(); }

  // Shown as the user sees it; the window deletes itself when closed.
  QrWindow& open(const QString& text) {
    qr = new QrWindow(text, nullptr);
    qr->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(qr));
    return *qr;
  }
  void TearDown() override { delete qr.data(); }

  QPointer<QrWindow> qr;
};

// The expected decoder result: a list with exactly this text in UTF-8, so a missing or an
// additional code fails the comparison too.
std::vector<std::string> one(const QString& text) { return {text.toUtf8().toStdString()}; }

// Every pixel pure black or pure white: no smoothing blurred a module edge.
bool only_black_and_white(const QImage& picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x)
      if (const int v = grey.constScanLine(y)[x]; v != 0 && v != 255) return false;
  return true;
}

// Renders the picture widget as it would paint itself at its current size, so scaling done while
// painting is part of what gets decoded.
QImage drawn_code(QrWindow& window) {
  return window.findChild<QWidget*>(QStringLiteral("qr_picture"))->grab().toImage();
}

TEST_F(QrWindowTest, DrawnAndSavedCodesReadBackAsTheLink) {
  // A plain link, one with an upper-case scheme, port and escapes, one with raw Chinese
  // characters, and the longest that fits.
  const QString texts[] = {
      QStringLiteral("https://127.0.0.1/s/Xk3d"),
      QStringLiteral("HTTP://127.0.0.1:8080/a?b=1&c=%E4%B8%AD#frag"),
      QString::fromUtf8("https://127.0.0.1/中文/路径?q=短链"),
      testing::link_of_bytes(2331),  // the most a level-M code holds
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const QString& text : texts) {
    // Cut to 60 characters, or the longest link would flood a failure message.
    SCOPED_TRACE(text.left(60).toStdString());
    QrWindow& window = open(text);
    ASSERT_EQ(window.code().failure, QrFailure::none);
    EXPECT_EQ(testing::decode_qr_codes(drawn_code(window)), one(text));

    const QString path = folder.filePath(QStringLiteral("code.png"));
    ASSERT_TRUE(window.save_picture(path));
    const QImage saved(path);
    // Saved pictures use eight pixels per module whatever the window's size: a code 25 modules
    // wide with a quiet zone of 4 on each side gives (25 + 8) * 8 = 264 pixels.
    EXPECT_EQ(saved.width(), (window.code().matrix.width + 2 * qr_quiet_zone) * 8);
    EXPECT_TRUE(only_black_and_white(saved));
    EXPECT_EQ(testing::decode_qr_codes(saved), one(text));
    window.close();
  }
}

TEST_F(QrWindowTest, StaysSharpAndReadableAtAnySize) {
  const QString link = QStringLiteral("https://127.0.0.1/s/Xk3d");
  QrWindow& window = open(link);
  // Sizes that are rarely a multiple of the module count: stretching the code to fill them would
  // blur edges or make modules uneven.
  for (const QSize size : {QSize(200, 260), QSize(331, 400), QSize(640, 500), QSize(997, 1013)}) {
    SCOPED_TRACE(size.width());
    window.resize(size);
    // Lets the resize reach the child widgets before the picture is grabbed.
    QApplication::processEvents();
    const QImage picture = drawn_code(window);
    EXPECT_TRUE(only_black_and_white(picture));
    EXPECT_EQ(testing::decode_qr_codes(picture), one(link));
  }
}

TEST(QrImage, WholeModulesInsideAFourModuleQuietZone) {
  const QrCode code = encode_qr("https://127.0.0.1/s");
  ASSERT_EQ(code.failure, QrFailure::none);
  const int scale = 3;
  const QImage image = qr_image(code.matrix, scale);
  // With a quiet zone of 4 modules at scale 3 this is 12 pixels. The loop checks the outermost and
  // innermost line of that border on all four sides, here 0 and 11 and their counterparts at the
  // far end.
  const int quiet = qr_quiet_zone * scale;
  ASSERT_EQ(image.width(), (code.matrix.width + 2 * qr_quiet_zone) * scale);
  for (int i = 0; i < image.width(); ++i) {
    for (int edge : {0, quiet - 1, image.width() - quiet, image.width() - 1}) {
      EXPECT_EQ(qGray(image.pixel(i, edge)), 255);
      EXPECT_EQ(qGray(image.pixel(edge, i)), 255);
    }
  }
  // Each module is a solid square of its own colour.
  for (int y = 0; y < code.matrix.width; ++y)
    for (int x = 0; x < code.matrix.width; ++x)
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx)
          ASSERT_EQ(qGray(image.pixel(quiet + x * scale + dx, quiet + y * scale + dy)) == 0,
                    code.matrix.is_dark(x, y));
}

TEST(QrCode, LevelMHoldsUpTo2331Bytes) {
  EXPECT_EQ(encode_qr(testing::link_of_bytes(2331).toStdString()).failure, QrFailure::none);
  // One byte above the limit must be reported as too long, which is kept apart from text that
  // cannot be encoded at all, such as an empty one.
  EXPECT_EQ(encode_qr(testing::link_of_bytes(2332).toStdString()).failure, QrFailure::too_long);
  EXPECT_EQ(encode_qr("").failure, QrFailure::unencodable);
  EXPECT_EQ(encode_qr(std::string_view("http://a\0b", 10)).failure, QrFailure::unencodable);
}

TEST_F(QrWindowTest, TooLongALinkSaysSoAndOffersNothingToSave) {
  // One link just over the limit and one far beyond it.
  for (const QString& text : {testing::link_of_bytes(2332), testing::link_of_bytes(32767)}) {
    QrWindow& window = open(text);
    const auto* message = window.findChild<QLabel*>(QStringLiteral("qr_message"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(QString::fromUtf8("链接太长")));
    // The message must give the link's length; these links are plain ASCII, so characters and
    // bytes agree.
    EXPECT_TRUE(message->text().contains(QString::number(text.size())));
    EXPECT_FALSE(window.findChild<QPushButton*>()->isEnabled());
    // Refused even when called directly, not merely through the disabled button.
    EXPECT_FALSE(window.save_picture(QStringLiteral("/nonexistent")));
    window.close();
  }
}

TEST_F(QrWindowTest, SavingWhereNothingCanBeWrittenFails) {
  QrWindow& window = open(QStringLiteral("https://127.0.0.1/s"));
  // The code itself is valid here, so only the missing folder can make the save fail.
  EXPECT_FALSE(window.save_picture(QStringLiteral("/nonexistent-folder/code.png")));
}

}  // namespace
}  // namespace quorvel::app
