// Host names on the platform's IDN service (IdnToAscii, IdnToUnicode).
#include <windows.h>

#include <climits>
#include <string>

#include "text/host_name.h"

namespace quorvel::text {
namespace {

using IdnConversion = int(WINAPI*)(DWORD, LPCWSTR, int, LPWSTR, int);

std::optional<std::wstring> utf8_to_wide(std::string_view utf8) {
  if (utf8.empty() || utf8.size() > INT_MAX / 4) return std::nullopt;
  const auto length = static_cast<int>(utf8.size());
  std::wstring wide(utf8.size(), L'\0');
  const int written =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), length);
  if (written <= 0) return std::nullopt;
  wide.resize(static_cast<std::size_t>(written));
  return wide;
}

std::optional<std::string> wide_to_utf8(std::wstring_view wide) {
  const auto length = static_cast<int>(wide.size());
  const int needed = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), needed, nullptr, nullptr);
  return utf8;
}

std::optional<std::wstring> convert_name(IdnConversion convert, std::wstring_view name) {
  const auto length = static_cast<int>(name.size());
  const int needed = convert(0, name.data(), length, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring out(static_cast<std::size_t>(needed), L'\0');
  const int written = convert(0, name.data(), length, out.data(), needed);
  if (written <= 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(written));
  return out;
}

// The ASCII form with its letters in lower case, as every resolver compares
// them; not every version of the service folds the ASCII letters itself.
std::optional<std::wstring> ascii_form(std::wstring_view name) {
  std::optional<std::wstring> ascii = convert_name(IdnToAscii, name);
  if (!ascii) return std::nullopt;
  for (wchar_t& unit : *ascii)
    if (unit >= L'A' && unit <= L'Z') unit = static_cast<wchar_t>(unit - L'A' + L'a');
  return ascii;
}

}  // namespace

std::optional<std::string> host_to_ascii(std::string_view utf8_host) {
  const std::optional<std::wstring> name = utf8_to_wide(utf8_host);
  const std::optional<std::wstring> ascii = name ? ascii_form(*name) : std::nullopt;
  return ascii ? wide_to_utf8(*ascii) : std::nullopt;
}

// The service reads only ASCII names back, so a name goes through its ASCII
// form first; that also checks a Unicode name by the same rules.
std::optional<std::string> host_to_unicode(std::string_view host) {
  const std::optional<std::wstring> name = utf8_to_wide(host);
  const std::optional<std::wstring> ascii = name ? ascii_form(*name) : std::nullopt;
  const std::optional<std::wstring> unicode = ascii ? convert_name(IdnToUnicode, *ascii) : std::nullopt;
  return unicode ? wide_to_utf8(*unicode) : std::nullopt;
}

}  // namespace quorvel::text
