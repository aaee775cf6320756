#include "http/curl_failure_cause.h"

#include <openssl/x509_vfy.h>

#include <cerrno>

namespace quorvel::http {
namespace {

TransferCause certificate_cause(long verify_result) {
  switch (verify_result) {
    case X509_V_OK:
    case X509_V_ERR_UNSPECIFIED:
      // No chain error recorded: libcurl's own host name check, which runs
      // before the chain's result is stored, refused the certificate.
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return TransferCause::certificate_wrong_host;
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return TransferCause::certificate_expired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return TransferCause::certificate_not_yet_valid;
    case X509_V_ERR_CERT_REVOKED:
      return TransferCause::certificate_revoked;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
      return TransferCause::certificate_unknown_issuer;
    default:
      return TransferCause::certificate_untrusted;
  }
}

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
    case CURLE_OK:
      return TransferCause::none;
    case CURLE_COULDNT_RESOLVE_HOST:
      return TransferCause::host_not_resolved;
    case CURLE_COULDNT_RESOLVE_PROXY:
      return TransferCause::proxy_not_resolved;
    case CURLE_COULDNT_CONNECT:
      return connect_cause(outcome);
    case CURLE_PROXY:
      return TransferCause::proxy_refused;
    case CURLE_OPERATION_TIMEDOUT:
      return TransferCause::timed_out;
    case CURLE_PEER_FAILED_VERIFICATION:
      return certificate_cause(outcome.verify_result);
    case CURLE_SSL_CONNECT_ERROR:
      return TransferCause::tls_handshake_failed;
    case CURLE_SEND_ERROR:
      return TransferCause::send_failed;
    case CURLE_RECV_ERROR:
      // Without a system error, libcurl itself refused what came (headers too large and the like).
      return outcome.os_errno == 0 ? TransferCause::not_http : TransferCause::connection_reset;
    case CURLE_PARTIAL_FILE:
      return TransferCause::connection_closed;
    case CURLE_GOT_NOTHING:
      return TransferCause::nothing_received;
    case CURLE_WEIRD_SERVER_REPLY:
      return unreadable_reply_cause(outcome);
    case CURLE_TOO_MANY_REDIRECTS:
      return TransferCause::too_many_redirects;
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The start URL's scheme is checked before; after a reply, libcurl also
      // reports a reply it cannot read as HTTP/1.x this way.
      return outcome.response_code >= 300 && outcome.response_code < 400 ? TransferCause::redirect_scheme
                                                                         : TransferCause::not_http;
    default:
      return TransferCause::other;
  }
}

}  // namespace quorvel::http
