/*
 * Turns a text into a QR code, shows it in a dialog and saves it as a PNG. The QrWindow
 * constructor encodes the text once and keeps the result in code_, which decides between a
 * scalable picture and a failure message. Both the picture on screen and the saved file are drawn
 * by qr_image from the same matrix, at different whole-pixel scales.
 */
#include "app/qr/qr_window.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvel::app {
namespace {

// Pixels per module in a saved picture: large enough to print or scan from a screen.
constexpr int saved_module_pixels = 8;
// Pixels per module when the window first opens, and the least it shrinks to.
constexpr int shown_module_pixels = 6;
constexpr int least_module_pixels = 2;
// The bytes the largest symbol holds at level M in byte mode.
constexpr int largest_link_bytes = 2331;

// The quiet zone is the blank margin around the code; it counts twice because it lies on both
// sides.
int modules_with_quiet_zone(const QrMatrix& matrix) { return matrix.width + 2 * qr_quiet_zone; }

// Scales the code by whole pixels per module, so every module stays a sharp square.
class QrPicture final : public QWidget {
 public:
  QrPicture(QrMatrix matrix, QWidget* parent) : QWidget(parent), matrix_(std::move(matrix)) {
    setObjectName(QStringLiteral("qr_picture"));
    // Reads the member, since the parameter has already been moved from.
    const int modules = modules_with_quiet_zone(matrix_);
    setMinimumSize(modules * least_module_pixels, modules * least_module_pixels);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

  QSize sizeHint() const override {
    const int side = modules_with_quiet_zone(matrix_) * shown_module_pixels;
    return {side, side};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Integer division rounds down to whole pixels: 29 modules in a 200-pixel square get 6 pixels
    // each, making a 174-pixel image with 13 pixels left on each side. The remainder is covered by
    // the white fill above. The lower bound of 1 keeps qr_image from returning a null image for a
    // tiny widget.
    const int module_pixels = std::max(1, std::min(width(), height()) / modules_with_quiet_zone(matrix_));
    const QImage image = qr_image(matrix_, module_pixels);
    painter.drawImage((width() - image.width()) / 2, (height() - image.height()) / 2, image);
  }

 private:
  const QrMatrix matrix_;
};

// bytes matters only for too_long; other failures get the general message.
QString failure_message(QrFailure failure, int bytes) {
  if (failure == QrFailure::too_long) {
    return QString::fromUtf8("链接太长（%1 字节），二维码最多只能容纳 %2 字节，无法生成二维码。")
        .arg(bytes)
        .arg(largest_link_bytes);
  }
  return QString::fromUtf8("无法为这段文字生成二维码。");
}

}  // namespace

QImage qr_image(const QrMatrix& matrix, int module_pixels) {
  // An empty matrix or a scale below 1 gives a null image, which save_picture reports as failure.
  if (matrix.width <= 0 || module_pixels <= 0) return {};
  const int side = modules_with_quiet_zone(matrix) * module_pixels;
  QImage image(side, side, QImage::Format_Grayscale8);
  // The white fill supplies the quiet zone and the light modules, so the loop paints dark ones
  // only. Shifting by the quiet zone before scaling puts module (0, 0) just inside the margin.
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int y = 0; y < matrix.width; ++y) {
    for (int x = 0; x < matrix.width; ++x) {
      if (!matrix.is_dark(x, y)) continue;
      painter.fillRect((x + qr_quiet_zone) * module_pixels, (y + qr_quiet_zone) * module_pixels,
                       module_pixels, module_pixels, Qt::black);
    }
  }
  return image;
}

QrWindow::QrWindow(const QString& text, QWidget* parent) : QDialog(parent) {
  // Closing deletes the dialog, so it must be created with new and not on the stack.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8("二维码"));
  // encode_qr receives a view into this array, so the array has to be a named local that outlives
  // the call. Its size is also the byte count in the failure message, which exceeds the character
  // count for non-ASCII text.
  const QByteArray utf8 = text.toUtf8();
  code_ = encode_qr(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));

  auto* layout = new QVBoxLayout(this);
  if (code_.failure == QrFailure::none) {
    auto* picture = new QrPicture(code_.matrix, this);
    picture->setAccessibleName(QString::fromUtf8("二维码图片"));
    picture->setAccessibleDescription(QString::fromUtf8("这个二维码打开：%1").arg(text.left(2000)));
    layout->addWidget(picture, 1);
  } else {
    auto* message = new QLabel(failure_message(code_.failure, utf8.size()), this);
    message->setObjectName(QStringLiteral("qr_message"));
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignCenter);
    message->setMinimumSize(240, 120);
    layout->addWidget(message, 1);
  }

  auto* link = new QLabel(this);
  link->setTextFormat(Qt::PlainText);
  link->setAlignment(Qt::AlignCenter);
  // Eliding in the middle keeps both the start and the end of a long link readable within 240
  // pixels.
  link->setText(fontMetrics().elidedText(text, Qt::ElideMiddle, 240));
  link->setToolTip(text.left(2000));
  link->setAccessibleName(text.left(2000));  // the whole link, not the shortened one on screen
  layout->addWidget(link);

  auto* save = new QPushButton(QString::fromUtf8("保存图片"), this);
  save->setEnabled(code_.failure == QrFailure::none);
  // Push buttons in a dialog are auto-default otherwise, and pressing Enter could then open the
  // save dialog.
  save->setAutoDefault(false);
  save->setAccessibleDescription(QString::fromUtf8("把二维码存为 PNG 图片"));
  connect(save, &QPushButton::clicked, this, &QrWindow::choose_file_and_save);
  layout->addWidget(save, 0, Qt::AlignHCenter);
}

bool QrWindow::save_picture(const QString& path) const {
  // The saved size does not depend on the window's: 29 modules at 8 pixels always make a 232-pixel
  // square. False means either that there was no image or that writing it failed.
  const QImage image = qr_image(code_.matrix, saved_module_pixels);
  return !image.isNull() && image.save(path, "PNG");
}

void QrWindow::choose_file_and_save() {
  QString path = QFileDialog::getSaveFileName(this, QString::fromUtf8("保存图片"),
                                              QDir::home().filePath(QStringLiteral("qrcode.png")),
                                              QString::fromUtf8("PNG 图片 (*.png)"));
  // An empty path means the user cancelled, which is not an error.
  if (path.isEmpty()) return;
  // "code" becomes "code.png", while "code.PNG" is kept as typed.
  if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
  if (!save_picture(path))
    QMessageBox::warning(this, QString::fromUtf8("保存图片"),
                         QString::fromUtf8("无法保存图片：%1").arg(path));
}

}  // namespace quorvel::app
