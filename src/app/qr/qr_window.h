// A small window showing a link as a QR code, with a button that saves the
// code as a PNG picture. Esc closes it.
#pragma once

#include <QDialog>
#include <QImage>

#include "core/qr_code.h"

class QLabel;

namespace quorvel::app {

// The encoding is the core's, shared with the native-messaging host.
using core::encode_qr;
using core::qr_quiet_zone;
using core::QrCode;
using core::QrFailure;
using core::QrMatrix;

// The code drawn in whole pixels per module, quiet zone included, black on
// white; a null image when the code holds no matrix.
QImage qr_image(const QrMatrix& matrix, int module_pixels);

class QrWindow final : public QDialog {
  Q_OBJECT

 public:
  // Destroyed when closed. A text too long for a QR code shows a message instead.
  QrWindow(const QString& text, QWidget* parent);

  const QrCode& code() const { return code_; }
  // Writes the code as a PNG file; false when there is no code or the file cannot be written.
  bool save_picture(const QString& path) const;

 private:
  void choose_file_and_save();

  QrCode code_;
};

}  // namespace quorvel::app
