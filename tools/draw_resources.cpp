// Draws the window icon and the tip picture. Run once by hand; its output is
// committed in src/app/resources, so the build never needs it:
//   quorvel_draw_resources src/app/resources 94
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

// The transparent fill comes first because a new QImage holds undefined pixels, and the corners
// outside the rounded square are never painted.
QImage draw_icon() {
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1E, 0x6F, 0xD9));
  // Spans 0.5 to 15.5 both ways, which leaves half a pixel free on each side for the antialiased
  // edge.
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3.5, 3.5);
  // Two links of a chain, slanted: a long address made short.
  p.translate(8, 8);
  // Works on top of the translate, so the turn is about the icon's centre and the links below use
  // coordinates around 0,0.
  p.rotate(-45);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, 1.6));
  // The links cover x from -6.2 to 1.2 and from -1.2 to 6.2, so they overlap by 2.4 at the centre.
  // The radius 2.3 is half the height 4.6, which makes the ends full half circles.
  p.drawRoundedRect(QRectF(-6.2, -2.3, 7.4, 4.6), 2.3, 2.3);
  p.drawRoundedRect(QRectF(-1.2, -2.3, 7.4, 4.6), 2.3, 2.3);
  return icon;
}

// One strand rises from y 330 to 70 in two curves. The control points on either side of the join
// at y 180 lie on one line through it, so there is no kink. The caller sets the pen and clears the
// brush; a brush would fill the open path.
void draw_steam(QPainter& p, double x) {
  QPainterPath path(QPointF(x, 330));
  path.cubicTo(x - 45, 280, x + 45, 230, x, 180);
  path.cubicTo(x - 45, 130, x + 35, 100, x, 70);
  p.drawPath(path);
}

QImage draw_tip_picture() {
  QImage picture(1080, 1080, QImage::Format_RGB32);
  picture.fill(QColor(0xFF, 0xF3, 0xDD));
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);

  // Soft dots on the background.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF, 0xE2, 0xB8));
  // Odd rows start at x 60 and even rows at 135: y 60 gives 60 / 150 = 0, so 135, and y 210 gives
  // 1, so 60.
  for (int y = 60; y < 1080; y += 150)
    for (int x = (y / 150) % 2 ? 60 : 135; x < 1080; x += 150) p.drawEllipse(QPointF(x, y), 14, 14);

  // Steam.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0xC9, 0xA2, 0x7E), 18, Qt::SolidLine, Qt::RoundCap));
  for (double x : {440.0, 540.0, 640.0}) draw_steam(p, x);

  // Saucer, cup and handle.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xE8, 0xD2, 0xB5));
  p.drawEllipse(QRectF(250, 600, 580, 110));
  p.setPen(QPen(QColor(0x7A, 0x4A, 0x2A), 26));
  p.setBrush(Qt::NoBrush);
  // Drawn before the cup, which then hides the ring's left part and leaves a handle.
  p.drawEllipse(QRectF(690, 420, 150, 140));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x9C, 0x5B, 0x33));
  QPainterPath cup(QPointF(330, 360));
  cup.lineTo(750, 360);
  cup.cubicTo(750, 560, 680, 650, 540, 650);
  cup.cubicTo(400, 650, 330, 560, 330, 360);
  p.drawPath(cup);
  p.setBrush(QColor(0x6B, 0x3B, 0x1F));
  // Centred on y 360, the cup's flat top, and just as wide, so it turns that straight edge into an
  // oval rim.
  p.drawEllipse(QRectF(330, 335, 420, 50));

  // A heart on the cup.
  p.setBrush(QColor(0xFF, 0x8A, 0x80));
  QPainterPath heart(QPointF(540, 560));
  heart.cubicTo(460, 505, 470, 430, 515, 440);
  heart.cubicTo(530, 443, 540, 455, 540, 468);
  heart.cubicTo(540, 455, 550, 443, 565, 440);
  heart.cubicTo(610, 430, 620, 505, 540, 560);
  p.drawPath(heart);

  // Thanks.
  QFont font("Noto Sans CJK SC");
  // Sized in pixels, so the text keeps its proportion to the picture whatever the screen's DPI.
  font.setPixelSize(150);
  font.setWeight(QFont::Bold);
  p.setFont(font);
  p.setPen(QColor(0x7A, 0x4A, 0x2A));
  p.drawText(QRectF(0, 720, 1080, 180), Qt::AlignCenter, QString::fromUtf8("谢谢"));
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  // Must exist before any text is drawn, since Qt's fonts need it. It also takes Qt's own options
  // out of argc, so the count below sees what is left.
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <folder> <jpeg quality>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const bool icon_ok = draw_icon().save(folder + "/window_icon.png", "PNG");
  // Tried even when the icon failed, so one run reports on both. The folder must already exist, as
  // save does not create it.
  const bool picture_ok = draw_tip_picture().save(folder + "/tip_picture.jpg", "JPEG", std::atoi(argv[2]));
  return icon_ok && picture_ok ? 0 : 1;
}
