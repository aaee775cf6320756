#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>

#include "core/descriptor_io.h"

namespace quorvel::core {
namespace {

HANDLE handle_of(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

std::string error_text(DWORD code) { return std::system_category().message(static_cast<int>(code)); }

bool is_reader_gone(DWORD code) { return code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA; }

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  std::wstring out(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
                   L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), static_cast<int>(out.size()));
  return out;
}

std::string utf8(std::wstring_view units) {
  if (units.empty()) return {};
  const int size = static_cast<int>(units.size());
  std::string out(static_cast<std::size_t>(
                      WideCharToMultiByte(CP_UTF8, 0, units.data(), size, nullptr, 0, nullptr, nullptr)),
                  '\0');
  WideCharToMultiByte(CP_UTF8, 0, units.data(), size, out.data(), static_cast<int>(out.size()), nullptr,
                      nullptr);
  return out;
}

WriteOutcome write_console(HANDLE console, std::string_view bytes) {
  const std::wstring text = wide(bytes);
  std::wstring_view rest = text;
  while (!rest.empty()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 16 * 1024));
    if (!WriteConsoleW(console, rest.data(), size, &written, nullptr) || written == 0)
      return {false, false, error_text(GetLastError())};
    rest.remove_prefix(written);
  }
  return {};
}

// What a console read gave beyond what the caller had room for; one console
// per process, so one store.
std::mutex console_mutex;
std::string console_pending;
bool console_ended = false;

// One line as typed, as UTF-8 with a plain line feed; Ctrl+Z at its start ends the input.
long fill_from_console(HANDLE console) {
  std::wstring units(4096, L'\0');
  DWORD got = 0;
  if (!ReadConsoleW(console, units.data(), static_cast<DWORD>(units.size()), &got, nullptr)) return -1;
  units.resize(got);
  // Room for a character's second half, so no pair is cut in two.
  if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) {
    wchar_t second = 0;
    DWORD more = 0;
    if (ReadConsoleW(console, &second, 1, &more, nullptr) && more == 1) units += second;
  }
  if (units.empty() || units.front() == 0x1A) {
    console_ended = true;
    return 0;
  }
  if (units.ends_with(L"\r\n")) units.replace(units.size() - 2, 2, L"\n");
  console_pending += utf8(units);
  return static_cast<long>(console_pending.size());
}

long read_console(HANDLE console, char* buffer, std::size_t size) {
  const std::scoped_lock lock(console_mutex);
  if (console_pending.empty()) {
    if (console_ended) return 0;
    const long filled = fill_from_console(console);
    if (filled <= 0) return filled;
  }
  const std::size_t taken = std::min(size, console_pending.size());
  console_pending.copy(buffer, taken);
  console_pending.erase(0, taken);
  return static_cast<long>(taken);
}

long read_handle(HANDLE handle, char* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (ReadFile(handle, buffer, wanted, &got, nullptr)) return static_cast<long>(got);
  // The writing end closed: for a pipe that is the end of input.
  return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

bool has_bytes_waiting(int descriptor) {
  DWORD available = 0;
  return PeekNamedPipe(handle_of(descriptor), nullptr, 0, nullptr, &available, nullptr) && available > 0;
}

// The thread inside a read that a wake must end; a pipe cannot be waited on
// together with another handle, so the read is cancelled instead.
std::atomic<HANDLE> reading_thread{nullptr};

}  // namespace

bool is_terminal(int descriptor) { return is_console(handle_of(descriptor)); }

WriteOutcome write_fully(int descriptor, std::string_view bytes) {
  const HANDLE handle = handle_of(descriptor);
  if (handle == INVALID_HANDLE_VALUE) return {false, false, "not open"};
  if (is_console(handle)) return write_console(handle, bytes);
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(handle, bytes.data(), size, &written, nullptr)) {
      const DWORD code = GetLastError();
      return {false, is_reader_gone(code), error_text(code)};
    }
    bytes.remove_prefix(written);
  }
  return {};
}

long read_some(int descriptor, char* buffer, std::size_t size) {
  const HANDLE handle = handle_of(descriptor);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  return is_console(handle) ? read_console(handle, buffer, size) : read_handle(handle, buffer, size);
}

long read_unless_woken(int descriptor, int wake, char* buffer, std::size_t size) {
  if (wake < 0) return read_some(descriptor, buffer, size);
  HANDLE self = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  reading_thread.store(self);
  // A wake before the read began is seen here; one after it cancels the read.
  const long got = has_bytes_waiting(wake) ? 0 : read_some(descriptor, buffer, size);
  reading_thread.store(nullptr);
  CloseHandle(self);
  return has_bytes_waiting(wake) ? 0 : got;
}

void end_woken_reads() {
  // Until the reader has left: a cancel that came before its read began finds nothing to end.
  for (HANDLE thread = reading_thread.load(); thread; thread = reading_thread.load()) {
    CancelSynchronousIo(thread);
    Sleep(5);
  }
}

bool reader_gone(int descriptor) {
  const HANDLE handle = handle_of(descriptor);
  if (GetFileType(handle) != FILE_TYPE_PIPE) return false;
  // Nothing is written, but a pipe whose reader has left refuses even that.
  DWORD written = 0;
  return !WriteFile(handle, "", 0, &written, nullptr) && is_reader_gone(GetLastError());
}

struct HiddenTyping::Saved {
  DWORD mode = 0;
};

HiddenTyping::HiddenTyping(int descriptor) : descriptor_(descriptor) {
  auto saved = std::make_unique<Saved>();
  const HANDLE console = handle_of(descriptor_);
  if (!GetConsoleMode(console, &saved->mode)) return;
  if (SetConsoleMode(console, saved->mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)))
    saved_ = std::move(saved);
}

HiddenTyping::~HiddenTyping() {
  if (saved_) SetConsoleMode(handle_of(descriptor_), saved_->mode);
}

}  // namespace quorvel::core
