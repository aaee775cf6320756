#include "app/tip/tip_window.h"

#include <QGroupBox>
#include <QLabel>

#include "app/tip/picture_box.h"
#include "app/window_look.h"
#include "app/window_resources.h"

namespace quorvel::app {
namespace {

// The client area that an outer size of 487 x 227 leaves inside a thin
// resizable frame.
constexpr QSize client_size(479, 200);

void add_caption(QWidget& parent, const char* name, QRect geometry, const QString& text, const QFont& font) {
  add_label(parent, name, geometry, text)->setFont(font);
}

}  // namespace

TipWindow::TipWindow() : QWidget(nullptr, captioned_frame) {
  register_window_resources();
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  setWindowIcon(window_icon());
  // Qt puts the program's name in a caption left empty; a lone space keeps it blank.
  setWindowTitle(QStringLiteral(" "));
  // Read aloud instead of the blank caption: what the menu item that opens it says.
  name_for_screen_readers(*this, "打赏不犹豫");
  setFont(interface_font());
  resize(client_size);

  const QFont fourteen = fourteen_pixel_font();
  add_caption(*this, "透明标签4", QRect(19, 20, 208, 32),
              QString::fromUtf8("版权归作者所有，谨防上当受骗！\n"), fourteen);

  auto* group = place(new QGroupBox(QString::fromUtf8("关于打赏"), this), "分组框1", QRect(8, 74, 224, 122));
  group->setFont(fourteen);
  add_caption(*group, "透明标签1", QRect(37, 16, 155, 32), QString::fromUtf8("编码不易，感谢有你。"),
              fourteen);
  add_caption(*group, "透明标签2", QRect(57, 61, 111, 32), QString::fromUtf8("支持作者不再犹豫"),
              interface_font());
  add_caption(*group, "透明标签3", QRect(155, 88, 56, 32), QStringLiteral("BY:ZR407"), fourteen);

  // The box reaches above the client area, so the top of its picture is cut off.
  auto* picture = place(new PictureBox(QImage(QStringLiteral(":/quorvel/tip_picture.jpg")), this), "图片框2",
                        QRect(237, -9, 240, 248));
  name_for_screen_readers(*picture, "致谢图片", "一杯咖啡，写着“谢谢”");

  close_on_escape(*this);
}

void show_tip_window() {
  auto* tip = new TipWindow;
  centre_on_screen(*tip);
  tip->show();
}

}  // namespace quorvel::app
