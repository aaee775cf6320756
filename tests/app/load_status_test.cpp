// The window's side of a catalogue load: the row's charset kept out of sight,
// and the word about a fallback in the count label.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>

#include "app/main_window/qt_window_controls.h"
#include "app/qt_test_application.h"
#include "text/code_page.h"

namespace quorvel::app {
namespace {

namespace control = catalogue::control;

// The label and the table are children of the window, so the raw pointers are valid only as long
// as the window lives. SetUp asks for the application first because Qt allows no widget before it
// exists.
class LoadStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::qt_application();
    window = std::make_unique<QWidget>();
    label = new QLabel(window.get());
    label->setObjectName(QString::fromUtf8(control::interface_count.data()));
    label->setGeometry(0, 0, 369, 31);
    list = new QTableWidget(0, 8, window.get());
    list->setObjectName(QString::fromUtf8(control::interface_list.data()));
  }

  std::unique_ptr<QWidget> window;
  QLabel* label = nullptr;
  QTableWidget* list = nullptr;
};

TEST_F(LoadStatusTest, RowCharsetIsKeptBesideTheCellsNotInAColumn) {
  QtWindowControls controls(window.get());
  const int row = controls.add_row();
  controls.write_row_cell(row, 1, "name");
  controls.write_row_charset(row, "UTF-8");

  EXPECT_EQ(controls.request_charset(control::interface_list, row), "UTF-8");
  // One past the only row: an index without a row reads as an empty charset.
  EXPECT_EQ(controls.request_charset(control::interface_list, row + 1), "");
  EXPECT_EQ(list->columnCount(), 8);
  // Reads all eight cells of the row, so a charset stored in any column, even a hidden one, would
  // show up here.
  for (int column = 0; column < 8; ++column)
    EXPECT_EQ(controls.cell_text(control::interface_list, row, column), column == 1 ? "name" : "");
  // The row added next takes index 0 again, so a charset left over from the removed row would be
  // found under it.
  controls.clear_rows();
  controls.add_row();
  EXPECT_EQ(controls.request_charset(control::interface_list, 0), "") << "a new row starts without one";
}

TEST_F(LoadStatusTest, ATextTooLongForTheLabelIsCutAndWholeInTheTooltip) {
  QtWindowControls controls(window.get());
  const std::string short_text = text::utf8_to_gbk("已载入内置目录：3个接口").str();
  controls.show_load_status(short_text);
  EXPECT_EQ(label->text(), QString::fromUtf8("已载入内置目录：3个接口"));
  EXPECT_TRUE(label->toolTip().isEmpty());

  // 200 letters could fit into 369 pixels only at less than two pixels each, so this text has to
  // be cut.
  const QString whole = QString::fromUtf8("未能载入任何接口：") + QString(200, QChar('x'));
  controls.show_load_status(text::utf8_to_gbk(whole.toStdString()).str());
  EXPECT_EQ(label->toolTip(), whole);
  // U+2026 is the ellipsis; the width check below measures the text with it included, in the
  // label's own font.
  EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
  EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
}

}  // namespace
}  // namespace quorvel::app
