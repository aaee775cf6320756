#include "app/qt_text.h"

#include "text/code_page.h"

namespace quorvel::app {

// The code-page layer speaks UTF-16 as little-endian byte pairs. The units
// are copied as they are: no byte-order mark is read or dropped.
QString to_qstring(std::string_view gbk) {
  const std::u16string units = text::utf16_units(text::gbk_to_utf16(gbk, true));
  return QStringView(units).toString();
}

text::Text to_gbk(const QString& text) {
  const QStringView units(text);
  return text::utf16_to_gbk(
      text::utf16_bytes(std::u16string_view(units.utf16(), static_cast<std::size_t>(units.size()))));
}

}  // namespace quorvel::app
