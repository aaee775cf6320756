// What the program writes into an edit box shows from its start; what the user
// types keeps the normal cursor.
#include <QLineEdit>

#include "app/main_window_fixture.h"

namespace quorvel::app {
namespace {

namespace control = catalogue::control;

// Where the text cursor stands in the box, in pixels from its left edge.
int cursor_left(const QLineEdit& edit) {
  return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
}

class EditBoxStartTest : public testing::MainWindowFixture {
 protected:
  QLineEdit* box(std::string_view name) const { return control<QLineEdit>(std::string(name).c_str()); }
};

TEST_F(EditBoxStartTest, WrittenTextShowsItsStart) {
  struct Case {
    const char* label;
    std::string_view box;
    std::string text;
  };
  const std::string long_link = "https://t.cn/" + std::string(300, 'x');
  const std::string reply_of_one_mebibyte = "{\"code\":1,\"msg\":\"" + std::string(1u << 20, 'm') + "\"}";
  const Case cases[] = {
      {"short link", control::short_link, "https://t.cn/x"},
      {"long link", control::short_link, long_link},
      {"1 MiB reply", control::short_link, reply_of_one_mebibyte},
      {"long address box", control::long_address, long_link},
  };
  show_active();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QLineEdit* edit = box(c.box);
    edit->setFocus();
    window->controls().write_text(c.box, c.text);
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_TRUE(edit->text().startsWith(QString::fromStdString(c.text.substr(0, 8))));
    // The first character stands at the box's left edge: nothing scrolled away.
    EXPECT_LT(cursor_left(*edit), edit->fontMetrics().averageCharWidth() + 8);
  }
}

TEST_F(EditBoxStartTest, TypingKeepsTheCursorAfterWhatWasTyped) {
  show_active();
  QLineEdit* edit = box(control::long_address);
  window->controls().write_text(control::long_address, "https://t.cn/");
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_End);
  const QString typed = QString(200, QLatin1Char('y'));
  QTest::keyClicks(edit, typed);
  EXPECT_EQ(edit->text(), QStringLiteral("https://t.cn/") + typed);
  EXPECT_EQ(edit->cursorPosition(), edit->text().size());
  EXPECT_GT(cursor_left(*edit), edit->width() / 2) << "the view follows the typing to the end";
}

}  // namespace
}  // namespace quorvel::app
