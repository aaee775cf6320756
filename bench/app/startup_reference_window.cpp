// The reference for the start-up benchmark: a bare Qt main window with the
// program's menu bar, controls, places, texts and font, and nothing else: no
// catalogue, no settings, no resources, no libraries beyond Qt Widgets.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QWindow>

namespace {

// Hands the control back with its own type, so a call such as setReadOnly or hide can be chained
// onto the placement.
template <typename Control>
Control* place(Control* control, QRect geometry) {
  control->setGeometry(geometry);
  return control;
}

// Plain text keeps Qt from checking the string for rich text markup, which its default text format
// does.
void add_label(QWidget& area, QRect geometry, const char* text) {
  place(new QLabel(QString::fromUtf8(text), &area), geometry)->setTextFormat(Qt::PlainText);
}

void add_list(QWidget& area) {
  auto* list = place(new QTableWidget(0, 8, &area), QRect(274, 2, 368, 192));
  list->setHorizontalHeaderLabels(
      QStringList{"序号", "短网址", "类型", "作者", "版本", "数据", "接口地址", ""});
  // A width of 0 marks a column to hide: columns 5 and 6 exist but are not seen. The other six add
  // up to 55 + 80 + 50 + 75 + 58 + 50 = 368, the width of the list itself.
  const int widths[] = {55, 80, 50, 75, 58, 0, 0, 50};
  for (int i = 0; i < 8; ++i) {
    if (widths[i] == 0) {
      list->setColumnHidden(i, true);
    } else {
      list->setColumnWidth(i, widths[i]);
    }
  }
  list->verticalHeader()->hide();
  list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void build_controls(QWidget& area) {
  add_label(area, QRect(14, 6, 80, 32), "长长长链：");
  auto* long_address =
      place(new QLineEdit(QStringLiteral("http://www.baidu.com"), &area), QRect(11, 35, 245, 62));
  add_label(area, QRect(14, 100, 80, 32), "短短短链：");
  place(new QLineEdit(&area), QRect(11, 128, 245, 62))->setReadOnly(true);
  place(new QLabel(&area), QRect(11, 201, 47, 39));
  place(new QPushButton(QString::fromUtf8("生成短链"), &area), QRect(64, 201, 136, 39));
  // Hidden explicitly, so showing the window later does not bring it up with its siblings. It
  // still counts as a created control.
  place(new QProgressBar(&area), QRect(206, 215, 44, 12))->hide();
  add_list(area);
  add_label(area, QRect(271, 196, 369, 31), "");
  add_label(area, QRect(102, 248, 466, 24),
            "仅用于学习和交流，切勿违法使用，后果自行承担，严谨倒卖，永久免费 by:ZR407");
  long_address->setFocus();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // CustomizeWindowHint drops the default decorations, leaving just those named here, so no
  // maximise button is requested.
  QMainWindow window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                  Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  window.setWindowTitle(QStringLiteral("Quorvel v1.0 LumoBy:ZR407"));
  QFont font(QStringLiteral("Noto Sans Mono CJK SC"));
  // A size in pixels does not change with the screen's DPI, which the fixed rectangles of the
  // controls rely on.
  font.setPixelSize(12);
  window.setFont(font);
  window.menuBar()->addMenu(QString::fromUtf8("赞 赏 码"))->addAction(QString::fromUtf8("打赏不犹豫"));
  QAction* history =
      window.menuBar()->addMenu(QString::fromUtf8("历史记录"))->addAction(QString::fromUtf8("查看历史…"));
  history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  auto* area = new QWidget(&window);
  area->setFixedSize(648, 280);
  window.setCentralWidget(area);
  build_controls(*area);
  // Ties the window to its layout's size hint: the fixed 648 by 280 area plus the menu bar. The
  // user cannot resize it.
  window.layout()->setSizeConstraint(QLayout::SetFixedSize);
  window.adjustSize();
  // Called for its side effect: it creates the native window, without which windowHandle() on the
  // next line would be null.
  window.winId();
  const QMargins frame = window.windowHandle()->frameMargins();
  const QSize outer = window.size().grownBy(frame);
  if (const QScreen* screen = window.screen()) {
    const QRect screen_area = screen->geometry();
    // Centres the window with its frame. On a 1920 by 1080 screen at the origin, an outer size of
    // 648 by 330 lands at (636, 375). Adding the screen's own x and y keeps it on that screen when
    // there are several.
    window.move(screen_area.x() + (screen_area.width() - outer.width()) / 2,
                screen_area.y() + (screen_area.height() - outer.height()) / 2);
  }
  window.show();
  return QApplication::exec();
}
