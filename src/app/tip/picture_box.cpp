/*
 * Works out where a picture sits in its box and paints it there, keeping the scaled copy between
 * paints so that smooth scaling runs again only when the drawn size changes.
 */
#include "app/tip/picture_box.h"

#include <QPainter>
#include <algorithm>

namespace quorvel::app {

QRect picture_placement(QSize picture, QSize box) {
  if (picture.isEmpty()) return {};
  QSize shown = picture;
  if (picture.width() > box.width() || picture.height() > box.height()) {
    // The smaller ratio keeps both sides inside: a 400 x 200 picture in a 200 x 150 box takes 0.5,
    // not 0.75, and lands as 200 x 100 at (0, 25).
    const double k = std::min(static_cast<double>(box.width()) / picture.width(),
                              static_cast<double>(box.height()) / picture.height());
    shown = QSize(static_cast<int>(picture.width() * k), static_cast<int>(picture.height() * k));
  }
  return QRect(QPoint((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2), shown);
}

PictureBox::PictureBox(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

void PictureBox::paintEvent(QPaintEvent*) {
  const QRect place = picture_rect();
  if (place.isEmpty()) return;
  if (shown_.size() != place.size())
    shown_ = picture_.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter(this).drawImage(place.topLeft(), shown_);
}

}  // namespace quorvel::app
