// Why a transfer failed, as far as the transfer itself can tell: the numbered
// messages name the step, this names what went wrong in it.
#pragma once

namespace quorvel::http {

enum class TransferCause {
  none,
  host_not_resolved,
  proxy_not_resolved,
  connection_refused,
  connect_failed,  // no route, unreachable network and the like
  proxy_refused,   // the proxy could not be reached or refused the tunnel
  timed_out,
  certificate_expired,
  certificate_not_yet_valid,
  certificate_wrong_host,
  certificate_unknown_issuer,  // self-signed, or its issuer is not in the trusted store
  certificate_revoked,
  certificate_untrusted,  // any other verification failure
  tls_handshake_failed,
  send_failed,
  connection_reset,     // the connection broke while the reply came in
  connection_closed,    // the other side closed it before the reply was whole
  nothing_received,     // closed without a byte of reply
  not_http,             // the reply is not HTTP
  zero_byte_in_header,  // a header line of the reply holds a NUL byte
  too_many_redirects,
  redirect_scheme,     // a redirect to a scheme other than http and https
  redirect_elsewhere,  // a request holding a secret was redirected to another origin
  stopped,             // the program stopped every transfer (interrupted, or quitting)
  other,
};

}  // namespace quorvel::http
