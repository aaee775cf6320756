/*
 * Words each known Wine difference and decides whether a single case inside a test should be left
 * out for it. The decision rests on running_under_wine, so away from Wine no case is dropped. The
 * text serves both this notice and the macro that skips a whole test.
 */
#include "wine_faults.h"

#include <gtest/gtest.h>

#include <iostream>

namespace quorvel::http {

std::string_view wine_fault_text(WineFault fault) {
  // Has no default, so compilers can warn when a new fault lacks its text.
  switch (fault) {
    case WineFault::untrusted_certificate_is_channel_error:
      return "a refused certificate is reported as 12157 (a channel error), not as why it was refused";
    case WineFault::cookie_path_is_whole_request_path:
      return "a cookie set without Path is kept for the whole request path, not its folder";
    case WineFault::cut_chunked_body_reads_whole:
      return "a chunked body that breaks off is read as if it were whole";
    case WineFault::interim_reply_is_final:
      return "an interim (1xx) reply is handed out as the response";
    case WineFault::no_header_size_limit:
      return "response headers have no size limit (Windows stops at 64 KiB, 12182)";
    case WineFault::zero_byte_in_header_accepted:
      return "a header line holding a zero byte is read, cut at the zero";
    case WineFault::default_port_in_proxy_target:
      return "a proxied request's target names the default port";
    case WineFault::proxy_request_form:
      return "a proxied request to an IP address goes in origin form and without the proxy's credentials";
    case WineFault::refused_tunnel_is_tls_failure:
      return "a proxy's refusal of a tunnel is reported as a TLS failure";
    case WineFault::silent_server_holds_up_others:
      return "a request waiting on a server that never answers holds up the process's other requests";
  }
  return "";
}

bool meets_wine_fault(std::optional<WineFault> fault) {
  // An empty fault returns here, which makes the dereference below valid.
  if (!fault || !running_under_wine()) return false;
  // GoogleTest gives null outside a running test, so call this only from a test.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Printed rather than skipped through GoogleTest, so the test's other cases still run.
  std::cout << "[  SKIPPED ] a case of " << test->test_suite_name() << "." << test->name()
            << " (Wine: " << wine_fault_text(*fault) << ")\n";
  return true;
}

}  // namespace quorvel::http
