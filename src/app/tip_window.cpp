#include "app/tip_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QShortcut>

#include "app/picture_box.h"
#include "app/window_look.h"
#include "app/window_resources.h"

namespace quorvel::app {
namespace {

// The client area that an outer size of 487 x 227 leaves inside a thin
// resizable frame.
constexpr QSize client_size(479, 200);

QLabel* add_label(QWidget& parent, const char* name, QRect place, const QString& text, const QFont& font) {
  auto* label = new QLabel(text, &parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setGeometry(place);
  label->setFont(font);
  return label;
}

}  // namespace

TipWindow::TipWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  register_window_resources();
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  // Qt puts the program's name in a caption left empty; a lone space keeps it blank.
  setWindowTitle(QStringLiteral(" "));
  setFont(interface_font());
  resize(client_size);

  const QFont fourteen = fourteen_pixel_font();
  add_label(*this, "透明标签4", QRect(19, 20, 208, 32), QString::fromUtf8("版权归作者所有，谨防上当受骗！\n"),
            fourteen);

  auto* group = new QGroupBox(QString::fromUtf8("关于打赏"), this);
  group->setObjectName(QString::fromUtf8("分组框1"));
  group->setGeometry(8, 74, 224, 122);
  group->setFont(fourteen);
  add_label(*group, "透明标签1", QRect(37, 16, 155, 32), QString::fromUtf8("编码不易，感谢有你。"), fourteen);
  add_label(*group, "透明标签2", QRect(57, 61, 111, 32), QString::fromUtf8("支持作者不再犹豫"),
            interface_font());
  add_label(*group, "透明标签3", QRect(155, 88, 56, 32), QStringLiteral("BY:ZR407"), fourteen);

  // The box reaches above the client area, so the top of its picture is cut off.
  auto* picture = new PictureBox(QImage(QStringLiteral(":/quorvel/tip_picture.jpg")), this);
  picture->setObjectName(QString::fromUtf8("图片框2"));
  picture->setGeometry(237, -9, 240, 248);

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void show_tip_window() {
  auto* tip = new TipWindow;
  centre_on_screen(*tip);
  tip->show();
}

}  // namespace quorvel::app
