#include <string>
#include <string_view>

#include "http/http_date.h"
#include "http/wide_text.h"
#include "http/winhttp_library.h"
#include "text/case.h"

namespace quorvel::http {

namespace {

// FILETIME counts 100 ns from 1601; time_t seconds from 1970.
constexpr ULONGLONG ticks_per_second = 10'000'000;
constexpr ULONGLONG ticks_before_1970 = 116'444'736'000'000'000;

}  // namespace

std::optional<std::time_t> read_http_date(std::string_view date) {
  const WinHttpCalls* w = winhttp_calls();
  const std::wstring wide_date = wide_from_gbk(date);
  SYSTEMTIME time{};
  FILETIME file_time{};
  if (!w || !w->time_to_system_time(wide_date.c_str(), &time) || !SystemTimeToFileTime(&time, &file_time))
    return std::nullopt;
  // The reading is lenient (any text gives some time): only a date that
  // reads back as written, in the one form HTTP sends, is one.
  wchar_t written[WINHTTP_TIME_FORMAT_BUFSIZE / sizeof(wchar_t)] = {};
  if (!w->time_from_system_time(&time, written) ||
      !text::equal_ignoring_ascii_case(gbk_from_wide(written), date))
    return std::nullopt;
  const ULONGLONG ticks = ULARGE_INTEGER{{file_time.dwLowDateTime, file_time.dwHighDateTime}}.QuadPart;
  if (ticks < ticks_before_1970) return std::nullopt;
  return static_cast<std::time_t>((ticks - ticks_before_1970) / ticks_per_second);
}

}  // namespace quorvel::http
