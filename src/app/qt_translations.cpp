/*
 * Finds Qt's base translation for a locale, falls back to the Chinese one, and gives it to the
 * running application. The loader leaves ownership with its caller, and the installer passes it on
 * once installation has worked.
 */
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace quorvel::app {
namespace {

bool load_qt_base(QTranslator& translator, const QLocale& locale) {
  return translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace

std::unique_ptr<QTranslator> load_qt_translations(const QLocale& locale) {
  auto translator = std::make_unique<QTranslator>();
  // The C locale names no language, so it gets the window's own.
  if (locale.language() != QLocale::C && load_qt_base(*translator, locale)) return translator;
  if (load_qt_base(*translator, QLocale(QLocale::Chinese, QLocale::China))) return translator;
  return nullptr;
}

bool install_qt_translations() {
  std::unique_ptr<QTranslator> translator = load_qt_translations(QLocale());
  if (!translator || !QCoreApplication::installTranslator(translator.get())) return false;
  // installTranslator takes no ownership, so the unique_ptr holds the translator until here and
  // frees it on failure.
  translator.release()->setParent(QCoreApplication::instance());
  return true;
}

}  // namespace quorvel::app
