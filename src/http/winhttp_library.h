// WinHTTP, opened at run time from "Winhttp.dll" by name: the calls this
// layer makes, each found by its name in the library.
#pragma once

#include <windows.h>
#include <winhttp.h>

namespace quorvel::http {

struct WinHttpCalls {
  decltype(&::WinHttpCheckPlatform) check_platform;
  decltype(&::WinHttpCrackUrl) crack_url;
  decltype(&::WinHttpOpen) open;
  decltype(&::WinHttpSetTimeouts) set_timeouts;
  decltype(&::WinHttpConnect) connect;
  decltype(&::WinHttpOpenRequest) open_request;
  decltype(&::WinHttpSetCredentials) set_credentials;
  decltype(&::WinHttpSetOption) set_option;
  decltype(&::WinHttpSetStatusCallback) set_status_callback;
  decltype(&::WinHttpAddRequestHeaders) add_request_headers;
  decltype(&::WinHttpSendRequest) send_request;
  decltype(&::WinHttpReceiveResponse) receive_response;
  decltype(&::WinHttpQueryDataAvailable) query_data_available;
  decltype(&::WinHttpReadData) read_data;
  decltype(&::WinHttpQueryHeaders) query_headers;
  decltype(&::WinHttpTimeToSystemTime) time_to_system_time;
  decltype(&::WinHttpTimeFromSystemTime) time_from_system_time;
  decltype(&::WinHttpCloseHandle) close_handle;
};

// Every call, or nullptr when the library or one of its calls is missing.
// The library is opened by the first call and stays open.
const WinHttpCalls* winhttp_calls();

}  // namespace quorvel::http
