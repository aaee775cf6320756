#include "http/curl_failure_cause.h"

#include <openssl/x509_vfy.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <utility>

namespace quorvel::http {
namespace {

template <typename Code>
using CauseTable = std::span<const std::pair<Code, TransferCause>>;

template <typename Code>
TransferCause cause_in(CauseTable<Code> table, Code code, TransferCause otherwise) {
  const auto found = std::ranges::find(table, code, &std::pair<Code, TransferCause>::first);
  return found == table.end() ? otherwise : found->second;
}

// What a refused certificate's verification result says; any other: certificate_untrusted.
constexpr std::pair<long, TransferCause> certificate_causes[] = {
    // No chain error recorded: libcurl's own host name check, which runs
    // before the chain's result is stored, refused the certificate.
    {X509_V_OK, TransferCause::certificate_wrong_host},
    {X509_V_ERR_UNSPECIFIED, TransferCause::certificate_wrong_host},
    {X509_V_ERR_HOSTNAME_MISMATCH, TransferCause::certificate_wrong_host},
    {X509_V_ERR_IP_ADDRESS_MISMATCH, TransferCause::certificate_wrong_host},
    {X509_V_ERR_CERT_HAS_EXPIRED, TransferCause::certificate_expired},
    {X509_V_ERR_CERT_NOT_YET_VALID, TransferCause::certificate_not_yet_valid},
    {X509_V_ERR_CERT_REVOKED, TransferCause::certificate_revoked},
    {X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, TransferCause::certificate_unknown_issuer},
    {X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN, TransferCause::certificate_unknown_issuer},
    {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT, TransferCause::certificate_unknown_issuer},
    {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY, TransferCause::certificate_unknown_issuer},
    {X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE, TransferCause::certificate_unknown_issuer},
};

// The results that name their cause alone; those that need more of the outcome are read below.
constexpr std::pair<CURLcode, TransferCause> result_causes[] = {
    {CURLE_OK, TransferCause::none},
    {CURLE_COULDNT_RESOLVE_HOST, TransferCause::host_not_resolved},
    {CURLE_COULDNT_RESOLVE_PROXY, TransferCause::proxy_not_resolved},
    {CURLE_PROXY, TransferCause::proxy_refused},
    {CURLE_OPERATION_TIMEDOUT, TransferCause::timed_out},
    {CURLE_SSL_CONNECT_ERROR, TransferCause::tls_handshake_failed},
    {CURLE_SEND_ERROR, TransferCause::send_failed},
    {CURLE_PARTIAL_FILE, TransferCause::connection_closed},
    {CURLE_GOT_NOTHING, TransferCause::nothing_received},
    {CURLE_TOO_MANY_REDIRECTS, TransferCause::too_many_redirects},
    {CURLE_ABORTED_BY_CALLBACK, TransferCause::stopped},  // only the stop flag aborts a transfer
};

bool proxy_refused_tunnel(const CurlOutcome& outcome) {
  return outcome.via_proxy && outcome.proxy_connect_code != 0 &&
         (outcome.proxy_connect_code < 200 || outcome.proxy_connect_code > 299);
}

TransferCause connect_cause(const CurlOutcome& outcome) {
  // Through a proxy, the only connection libcurl opens itself is the one to the proxy.
  if (outcome.via_proxy) return TransferCause::proxy_refused;
  return outcome.os_errno == ECONNREFUSED ? TransferCause::connection_refused : TransferCause::connect_failed;
}

// libcurl tells a NUL in a header line from other replies it cannot read only in its error text.
TransferCause unreadable_reply_cause(const CurlOutcome& outcome) {
  return outcome.error_text.starts_with("Nul byte in header") ? TransferCause::zero_byte_in_header
                                                              : TransferCause::not_http;
}

}  // namespace

TransferCause curl_failure_cause(const CurlOutcome& outcome) {
  if (proxy_refused_tunnel(outcome)) return TransferCause::proxy_refused;
  switch (outcome.result) {
    case CURLE_COULDNT_CONNECT:
      return connect_cause(outcome);
    case CURLE_PEER_FAILED_VERIFICATION:
      return cause_in<long>(certificate_causes, outcome.verify_result, TransferCause::certificate_untrusted);
    case CURLE_RECV_ERROR:
      // Without a system error, libcurl itself refused what came (headers too large and the like).
      return outcome.os_errno == 0 ? TransferCause::not_http : TransferCause::connection_reset;
    case CURLE_WEIRD_SERVER_REPLY:
      return unreadable_reply_cause(outcome);
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The start URL's scheme is checked before; after a reply, libcurl also
      // reports a reply it cannot read as HTTP/1.x this way.
      return outcome.response_code >= 300 && outcome.response_code < 400 ? TransferCause::redirect_scheme
                                                                         : TransferCause::not_http;
    default:
      return cause_in<CURLcode>(result_causes, outcome.result, TransferCause::other);
  }
}

}  // namespace quorvel::http
