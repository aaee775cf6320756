#include "app/qt_text.h"

#include "text/code_page.h"

namespace quorvel::app {

// The code-page layer speaks UTF-16 as little-endian byte pairs.
QString to_qstring(std::string_view gbk) {
  const text::Bytes utf16 = text::gbk_to_utf16(gbk, true);
  QString result(static_cast<qsizetype>(utf16.size() / 2), Qt::Uninitialized);
  for (qsizetype i = 0; i < result.size(); ++i) {
    const auto low = static_cast<unsigned char>(utf16[2 * i]);
    const auto high = static_cast<unsigned char>(utf16[2 * i + 1]);
    result[i] = QChar(static_cast<char16_t>(low | high << 8));
  }
  return result;
}

text::Text to_gbk(const QString& text) {
  text::Bytes utf16;
  utf16.reserve(static_cast<std::size_t>(text.size()) * 2);
  for (QChar unit : text) {
    utf16.push_back(static_cast<char>(unit.unicode() & 0xFF));
    utf16.push_back(static_cast<char>(unit.unicode() >> 8));
  }
  return text::utf16_to_gbk(utf16);
}

}  // namespace quorvel::app
