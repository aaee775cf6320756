// The result box's one-step copy and QR code entries, in the real window.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>

#include "app/main_window/result_box_actions.h"
#include "app/main_window_fixture.h"
#include "app/qr/qr_window.h"
#include "app/qr_decoder.h"
#include "app/qr_test_texts.h"

namespace quorvel::app {
namespace {

const QString copy_entry = QString::fromUtf8("复制短链");
const QString qr_entry = QString::fromUtf8("二维码");
const QString untouched = QStringLiteral("clipboard left alone");

class ResultBoxTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // The clipboard outlives each test, so a link copied by an earlier one could pass for a fresh
    // copy. The marker text shows that nothing was copied.
    QGuiApplication::clipboard()->setText(untouched);
  }

  QLineEdit* box() const { return control<QLineEdit>("编辑框2"); }
  ResultBoxActions& actions() const { return *box()->findChild<ResultBoxActions*>(); }
  void show_in_box(const QString& text) const { box()->setText(text); }

  // A closed window can remain a child until its deletion is carried out, so only visible ones
  // count.
  std::vector<QrWindow*> qr_windows() const {
    std::vector<QrWindow*> found;
    for (QrWindow* qr : window->findChildren<QrWindow*>())
      if (qr->isVisible()) found.push_back(qr);
    return found;
  }
};

QAction* entry(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions())
    if (action->text() == text) return action;
  return nullptr;
}

TEST_F(ResultBoxTest, MenuOffersCopyAndQrCodeAboveTheStandardEntries) {
  show_in_box(QStringLiteral("https://127.0.0.1/s/Xk3d"));
  const std::unique_ptr<QMenu> menu = actions().context_menu();
  const QList<QAction*> items = menu->actions();
  ASSERT_GE(items.size(), 4);
  EXPECT_EQ(items[0]->text(), copy_entry);
  EXPECT_EQ(items[1]->text(), qr_entry);
  EXPECT_EQ(items[2]->text(), QString::fromUtf8("查看去向"));
  EXPECT_TRUE(items[3]->isSeparator());
  // Qt's own entries follow unchanged: a read-only box offers copy and select all.
  const std::unique_ptr<QMenu> standard(box()->createStandardContextMenu());
  // Three entries and a separator come before Qt's own, so standard entry i sits at i + 4.
  ASSERT_EQ(items.size(), standard->actions().size() + 4);
  for (int i = 0; i < standard->actions().size(); ++i)
    EXPECT_EQ(items[i + 4]->text(), standard->actions()[i]->text());
}

TEST_F(ResultBoxTest, RightClickPopsUpTheMenuWithTheNewEntries) {
  show_active();
  show_in_box(QStringLiteral("https://127.0.0.1/s/Xk3d"));
  // The event carries the position both within the box and on the screen. sendEvent delivers it
  // directly, and the wait then looks for the menu as the active popup.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), box()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(box(), &click);
  ASSERT_TRUE(
      QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
  // The texts are taken before close(), as the menu is destroyed after it. The QPointer turns null
  // then, which is what the wait below looks for.
  QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QStringList shown;
  for (QAction* action : menu->actions()) shown << action->text();
  menu->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isNull(); }));  // gone once closed
  ASSERT_GE(shown.size(), 2);
  EXPECT_EQ(shown[0], copy_entry);
  EXPECT_EQ(shown[1], qr_entry);
}

struct BoxCase {
  const char* label;
  QString text;
  bool offered;
};

TEST_F(ResultBoxTest, EntriesAreOfferedOnlyForAWebAddress) {
  // The scheme is matched without regard to case but has to start at the first character, so a
  // leading space or words before the address disable the entries. Length and odd characters after
  // the scheme make no difference here.
  const BoxCase cases[] = {
      {"empty", "", false},
      {"https link", "https://127.0.0.1/s/1", true},
      {"capital scheme", "HTTP://127.0.0.1/S/1", true},
      {"raw reply", R"({"code":1,"msg":"bad url"})", false},
      {"other scheme", "ftp://127.0.0.1/s", false},
      {"leading space", " http://127.0.0.1/s", false},
      {"scheme only in the middle", "see http://127.0.0.1/s", false},
      {"32,767 characters", testing::link_of_bytes(32767), true},
      {"control characters and text GBK lacks", QString::fromUtf8("https://127.0.0.1/\x01\t\x7f😀ᄀ\u200b"),
       true},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.label);
    show_in_box(c.text);
    const std::unique_ptr<QMenu> menu = actions().context_menu();
    EXPECT_EQ(entry(*menu, copy_entry)->isEnabled(), c.offered);
    EXPECT_EQ(entry(*menu, qr_entry)->isEnabled(), c.offered);

    // Triggering a disabled action does nothing, so the marker must still be there when the entry
    // is not offered.
    entry(*menu, copy_entry)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.offered ? c.text : untouched);
    QGuiApplication::clipboard()->setText(untouched);
    // Called directly, past the disabled entry, so the method itself must return null for text
    // that is no web address.
    EXPECT_EQ(actions().show_qr_code() != nullptr, c.offered);
    for (QrWindow* qr : qr_windows()) qr->close();
  }
}

TEST_F(ResultBoxTest, CopyTakesTheWholeTextWhateverIsSelected) {
  show_active();
  const QString link = QStringLiteral("https://127.0.0.1/s/whole");
  show_in_box(link);
  box()->setSelection(8, 3);
  // The temporary menu lives until the end of this statement, long enough for its action to run.
  actions().context_menu()->actions().at(0)->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
  EXPECT_EQ(box()->selectedText(), QStringLiteral("127"));  // the selection stays as it was
}

TEST_F(ResultBoxTest, CtrlShiftCCopiesFromAnywhereInTheWindow) {
  show_active();
  const QString link = QStringLiteral("http://127.0.0.1/s/anywhere");
  // Line edits, the list and a button handle keys in their own ways; the shortcut must reach the
  // window from each of these.
  for (const char* focused : {"编辑框1", "编辑框2", "超级列表框1", "按钮_生成"}) {
    SCOPED_TRACE(focused);
    QGuiApplication::clipboard()->setText(untouched);
    show_in_box(link);
    QWidget* target = control<QWidget>(focused);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
    // The address box must keep its text: the shortcut may not type into it or replace it.
    EXPECT_EQ(control<QLineEdit>("编辑框1")->text(), QStringLiteral("http://www.baidu.com"));
  }
  // Without a link in the box the clipboard is left alone.
  QGuiApplication::clipboard()->setText(untouched);
  show_in_box(QStringLiteral("not a link"));
  QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), untouched);
}

TEST_F(ResultBoxTest, CtrlShiftQOpensTheCodeOfTheLinkAndEscapeClosesIt) {
  show_active();
  const QString link = QStringLiteral("https://127.0.0.1/s/Xk3d");
  show_in_box(link);
  QTest::keyClick(control<QWidget>("编辑框1"), Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(qr_windows().size(), 1u);
  QPointer<QrWindow> qr = qr_windows()[0];
  ASSERT_TRUE(QTest::qWaitForWindowExposed(qr));
  // The rendered picture is decoded again, so this covers the whole way from the box text to a
  // readable code holding just that link.
  EXPECT_EQ(testing::decode_qr_codes(qr->grab().toImage()), std::vector<std::string>{link.toStdString()});

  // The code window has to be active before it can take Escape the way a user would press it.
  qr->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(qr));
  QTest::keyClick(qr, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return qr.isNull(); }));  // closed and destroyed
  EXPECT_TRUE(window->isVisible());

  show_in_box(QStringLiteral("{\"code\":1}"));
  QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
  // The first code window is gone by now, so a visible one could only come from this key press.
  EXPECT_TRUE(qr_windows().empty());
}

}  // namespace
}  // namespace quorvel::app
