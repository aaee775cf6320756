// Where Wine's WinHTTP is known to differ from Windows', in one list: a test
// that meets one of these skips itself, naming it, only when it runs under
// Wine; on Windows and on Linux it runs as ever.
#pragma once

#include <optional>
#include <string_view>

namespace quorvel::http {

enum class WineFault {
  untrusted_certificate_is_channel_error,  // a refused certificate is 12157, not 12045 or 12038
  cookie_path_is_whole_request_path,       // a cookie without Path is kept for /a/b, not /a/
  cut_chunked_body_reads_whole,            // a chunked body cut short ends as if whole
  interim_reply_is_final,                  // a 1xx reply is handed out, or fails the request
  no_header_size_limit,                    // endless header lines are read until the time-out
  zero_byte_in_header_accepted,            // a header line holding a NUL is read as cut there
  default_port_in_proxy_target,            // the proxy is asked for http://host:80/p
  proxy_request_form,                      // to an IP address: origin form, no proxy credentials
  refused_tunnel_is_tls_failure,           // a proxy's refusal of CONNECT reads as a TLS failure
  silent_server_holds_up_others,           // one request waiting on a silent server stalls the others
};

std::string_view wine_fault_text(WineFault fault);

// True in a Windows program that Wine runs (ntdll has wine_get_version).
bool running_under_wine();

// True, and the fault named on the test's output, when the case meets it
// under Wine; the caller then leaves the case out.
bool meets_wine_fault(std::optional<WineFault> fault);

}  // namespace quorvel::http

// Skips the whole test under Wine when it meets the fault.
#define QUORVEL_SKIP_ON_WINE_FAULT(fault)       \
  if (!::quorvel::http::running_under_wine()) { \
  } else                                        \
    GTEST_SKIP() << "Wine: " << ::quorvel::http::wine_fault_text(fault)
