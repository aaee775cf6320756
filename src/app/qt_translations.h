// Qt's own texts (the edit boxes' context menus, file and message dialogs) in
// the user's language, or in Chinese like the rest of the window when Qt has
// no translation for it, so the window never mixes two languages.
#pragma once

#include <QLocale>
#include <QTranslator>
#include <memory>

namespace quorvel::app {

// Qt's base texts for locale, else the Chinese ones; null when neither can be read.
std::unique_ptr<QTranslator> load_qt_translations(const QLocale& locale);

// Installs load_qt_translations(QLocale()) into the running application for
// its whole life; false when there is nothing to install.
bool install_qt_translations();

}  // namespace quorvel::app
