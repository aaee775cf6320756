#include "http/winhttp_failure_cause.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace quorvel::http {
namespace {

// The results that name their cause alone.
constexpr std::pair<std::uint32_t, TransferCause> error_causes[] = {
    {ERROR_SUCCESS, TransferCause::none},
    {ERROR_WINHTTP_NAME_NOT_RESOLVED, TransferCause::host_not_resolved},
    {ERROR_WINHTTP_TIMEOUT, TransferCause::timed_out},
    {ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, TransferCause::certificate_expired},
    {ERROR_WINHTTP_SECURE_CERT_CN_INVALID, TransferCause::certificate_wrong_host},
    {ERROR_WINHTTP_SECURE_INVALID_CA, TransferCause::certificate_unknown_issuer},
    {ERROR_WINHTTP_SECURE_CERT_REVOKED, TransferCause::certificate_revoked},
    {ERROR_WINHTTP_SECURE_CERT_REV_FAILED, TransferCause::certificate_untrusted},
    {ERROR_WINHTTP_SECURE_INVALID_CERT, TransferCause::certificate_untrusted},
    {ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE, TransferCause::certificate_untrusted},
    {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, TransferCause::tls_handshake_failed},
    {ERROR_WINHTTP_CONNECTION_ERROR, TransferCause::connection_reset},
    {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, TransferCause::not_http},
    {ERROR_WINHTTP_HEADER_SIZE_OVERFLOW, TransferCause::not_http},
    {ERROR_WINHTTP_REDIRECT_FAILED, TransferCause::redirect_scheme},
    // Wine hands on the socket's own error where Windows names a WinHTTP one.
    {WSAETIMEDOUT, TransferCause::timed_out},
    {WSAECONNRESET, TransferCause::connection_reset},
    {WSAECONNABORTED, TransferCause::connection_reset},
    {WSAECONNREFUSED, TransferCause::connection_refused},
};

// A refused certificate's flags, the most telling first; none of them: certificate_untrusted.
constexpr std::pair<std::uint32_t, TransferCause> certificate_flag_causes[] = {
    {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, TransferCause::certificate_revoked},
    {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, TransferCause::certificate_expired},
    {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, TransferCause::certificate_wrong_host},
    {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, TransferCause::certificate_unknown_issuer},
};

TransferCause certificate_cause(std::uint32_t flags) {
  for (const auto& [flag, cause] : certificate_flag_causes)
    if (flags & flag) return cause;
  return TransferCause::certificate_untrusted;
}

}  // namespace

TransferCause winhttp_failure_cause(const WinHttpOutcome& outcome) {
  // The flags say more than the code: a channel error after a refused
  // certificate is the refusal.
  if (outcome.secure_failure_flags & ~WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR)
    return certificate_cause(outcome.secure_failure_flags);
  switch (outcome.error) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
      // Through a proxy, the only connection WinHTTP opens itself is the one
      // to the proxy; WinHTTP does not tell a refusal from other failures.
      return outcome.via_proxy ? TransferCause::proxy_refused : TransferCause::connection_refused;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return outcome.via_proxy ? TransferCause::proxy_not_resolved : TransferCause::host_not_resolved;
    default: {
      const auto found =
          std::ranges::find(error_causes, outcome.error, &std::pair<std::uint32_t, TransferCause>::first);
      return found == std::end(error_causes) ? TransferCause::other : found->second;
    }
  }
}

}  // namespace quorvel::http
