// Text as the Windows calls take it (UTF-16 in wchar_t) and back.
#pragma once

#include <string>
#include <string_view>

#include "text/code_page.h"

namespace quorvel::http {

inline std::wstring wide_from_utf16_bytes(std::string_view bytes) {
  const std::u16string units = text::utf16_units(bytes);
  return std::wstring(units.begin(), units.end());
}

inline std::string utf16_bytes_of(std::wstring_view wide) {
  return text::utf16_bytes(std::u16string(wide.begin(), wide.end()));
}

// GBK text, as every string this layer hands to WinHTTP is.
inline std::wstring wide_from_gbk(std::string_view gbk) {
  return wide_from_utf16_bytes(text::gbk_to_utf16(gbk, true));
}

inline std::string gbk_from_wide(std::wstring_view wide) {
  return text::utf16_to_gbk(utf16_bytes_of(wide)).str();
}

inline std::wstring wide_from_utf8(std::string_view utf8) {
  std::wstring out = wide_from_utf16_bytes(text::multibyte_to_utf16(utf8));
  if (!out.empty() && out.back() == L'\0') out.pop_back();
  return out;
}

inline std::string utf8_from_wide(std::wstring_view wide) {
  return text::utf16_to_multibyte(utf16_bytes_of(wide), text::code_page_utf8).str();
}

}  // namespace quorvel::http
