/*
 * Resolves WinHTTP's functions at run time into one table of typed pointers. winhttp_calls runs
 * load on its first use and keeps the outcome, a failure included, so a later call does not try
 * again. load fills the table through find and gives up all of it when one name is missing, so a
 * caller tests one pointer instead of each field.
 */
#include "http/winhttp_library.h"

#include <optional>

namespace quorvel::http {
namespace {

template <typename Call>
bool find(HMODULE library, const char* name, Call& call) {
  // Call is deduced from the table's field, and nothing checks that the name belongs to it: a
  // wrong pairing compiles and calls through the wrong signature. The step through void* avoids
  // warnings about casting between unlike function types.
  call = reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return call != nullptr;
}

std::optional<WinHttpCalls> load() {
  // By its bare name, as the system finds its own libraries: never from the
  // program's folder or the current one.
  const HMODULE library = LoadLibraryExW(L"Winhttp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!library) return std::nullopt;
  WinHttpCalls c{};
  // The chain stops at the first name not found, which leaves the later fields null.
  const bool complete =
      find(library, "WinHttpCheckPlatform", c.check_platform) &&
      find(library, "WinHttpCrackUrl", c.crack_url) && find(library, "WinHttpOpen", c.open) &&
      find(library, "WinHttpSetTimeouts", c.set_timeouts) && find(library, "WinHttpConnect", c.connect) &&
      find(library, "WinHttpOpenRequest", c.open_request) &&
      find(library, "WinHttpSetCredentials", c.set_credentials) &&
      find(library, "WinHttpSetOption", c.set_option) &&
      find(library, "WinHttpSetStatusCallback", c.set_status_callback) &&
      find(library, "WinHttpAddRequestHeaders", c.add_request_headers) &&
      find(library, "WinHttpSendRequest", c.send_request) &&
      find(library, "WinHttpReceiveResponse", c.receive_response) &&
      find(library, "WinHttpQueryDataAvailable", c.query_data_available) &&
      find(library, "WinHttpReadData", c.read_data) &&
      find(library, "WinHttpQueryHeaders", c.query_headers) &&
      find(library, "WinHttpTimeToSystemTime", c.time_to_system_time) &&
      find(library, "WinHttpTimeFromSystemTime", c.time_from_system_time) &&
      find(library, "WinHttpCloseHandle", c.close_handle);
  if (!complete) return std::nullopt;
  return c;
}

}  // namespace

const WinHttpCalls* winhttp_calls() {
  // The static makes the first opening safe from several threads.
  static const std::optional<WinHttpCalls> calls = load();
  return calls ? &*calls : nullptr;
}

}  // namespace quorvel::http
