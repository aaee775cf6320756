// A borderless box that shows one picture at its natural size, or shrunk in
// proportion when it is larger than the box, centred either way.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace quorvel::app {

// Where a picture of the given size is drawn inside a box of the given size.
QRect picture_placement(QSize picture, QSize box);

class PictureBox final : public QWidget {
  Q_OBJECT

 public:
  PictureBox(const QImage& picture, QWidget* parent);
  QRect picture_rect() const { return picture_placement(picture_.size(), size()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  QImage shown_;  // picture_ at the size it was last drawn
};

}  // namespace quorvel::app
