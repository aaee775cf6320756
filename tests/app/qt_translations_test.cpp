// Qt's own texts follow the user's language, and Chinese when Qt has none for it.
#include "app/qt_translations.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <memory>

#include "app/qt_test_application.h"

namespace quorvel::app {
namespace {

TEST(QtTranslations, EachLocaleGetsItsOwnTextsAndOneWithoutAnyGetsChinese) {
  const struct {
    QLocale locale;
    const char* copy;  // QLineEdit's "&Copy"
  } cases[] = {
      {QLocale::c(), "复制(&C)"},
      {QLocale(QLocale::Chinese, QLocale::China), "复制(&C)"},
      {QLocale(QLocale::German, QLocale::Germany), "&Kopieren"},
      {QLocale(QLocale::Chinese, QLocale::Taiwan), "複製(&C)"},
      {QLocale(QLocale::Esperanto), "复制(&C)"},
  };
  testing::qt_application();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    const std::unique_ptr<QTranslator> translator = load_qt_translations(c.locale);
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(translator->translate("QLineEdit", "&Copy"), QString::fromUtf8(c.copy));
  }
}

// The tests run under LANG=C.UTF-8, which names no language.
TEST(QtTranslations, EditBoxContextMenuIsChinese) {
  testing::qt_application();
  ASSERT_TRUE(install_qt_translations());
  QLineEdit box(QStringLiteral("http://127.0.0.1/"));
  const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
  QStringList texts;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);  // no shortcut
  EXPECT_EQ(texts, QStringList({"撤消(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除", "全选"}));
}

}  // namespace
}  // namespace quorvel::app
