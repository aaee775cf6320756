/*
 * Turns the outcome of a transfer into English: one function words its cause, the other how much
 * of a cut-off body arrived. Both give fragments without a capital or full stop, to be set into a
 * longer message.
 */
#include "front/cause_text.h"

namespace quorvel::front {

// The English of the front ends without a window; the window words the same causes in Chinese
// (app/transfer_cause_text.cpp).
std::string_view cause_text(http::TransferCause cause) {
  using http::TransferCause;
  // There is no default label, so a compiler that checks enum switches can point out a cause added
  // without a text. The views returned refer to string literals and stay valid for the whole run.
  switch (cause) {
    case TransferCause::none:
      // Empty, not a sentence: a caller that prints a cause without testing for none shows nothing
      // after its own words.
      return "";
    case TransferCause::host_not_resolved:
      return "the host name could not be resolved";
    case TransferCause::proxy_not_resolved:
      return "the proxy's host name could not be resolved";
    case TransferCause::connection_refused:
      return "the connection was refused";
    case TransferCause::connect_failed:
      return "the server could not be reached";
    case TransferCause::proxy_refused:
      return "the proxy refused the connection";
    case TransferCause::timed_out:
      return "the connection timed out";
    case TransferCause::certificate_expired:
      return "the server's certificate is not trusted: it has expired";
    case TransferCause::certificate_not_yet_valid:
      return "the server's certificate is not trusted: it is not valid yet";
    case TransferCause::certificate_wrong_host:
      return "the server's certificate is not trusted: it is for another host name";
    case TransferCause::certificate_unknown_issuer:
      return "the server's certificate is not trusted: its issuer is unknown";
    case TransferCause::certificate_revoked:
      return "the server's certificate is not trusted: it has been revoked";
    // The general wording, for a certificate failure that none of the specific causes above
    // describes.
    case TransferCause::certificate_untrusted:
      return "the server's certificate is not trusted";
    case TransferCause::tls_handshake_failed:
      return "the TLS handshake failed";
    case TransferCause::send_failed:
      return "the connection broke while sending";
    case TransferCause::connection_reset:
      return "the connection was reset";
    case TransferCause::connection_closed:
      return "the server closed the connection early";
    case TransferCause::nothing_received:
      return "the server closed the connection without replying";
    case TransferCause::not_http:
      return "the server's reply is not valid HTTP";
    case TransferCause::zero_byte_in_header:
      return "a header of the server's reply holds a zero byte (NUL)";
    case TransferCause::too_many_redirects:
      return "too many redirects";
    case TransferCause::redirect_scheme:
      return "a redirect to an address that is neither http nor https";
    case TransferCause::redirect_elsewhere:
      return "the request holds the service's key, so a redirect to another site was not followed";
    // Leaves the switch for the shared text below, which also answers a value outside the
    // enumeration.
    case TransferCause::other:
      break;
  }
  return "the transfer failed";
}

// With 512 received and 2048 announced this gives "512 of 2048 bytes"; with no announced length,
// "512 bytes".
std::string received_bytes_text(const http::IncompleteBody& incomplete) {
  std::string text = std::to_string(incomplete.received);
  // Tests whether a length was announced, not whether it is above zero, so an announced 0 is still
  // printed.
  if (incomplete.announced) text += " of " + std::to_string(*incomplete.announced);
  return text + " bytes";
}

}  // namespace quorvel::front
