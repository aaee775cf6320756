#include <stdexcept>

#include "support/tls_identity.h"

// The loopback servers speak TLS through OpenSSL, which the Windows build does
// not have: a test that needs an HTTPS server of its own fails saying so,
// rather than running against a plain one.
namespace quorvel::testing {

namespace {

[[noreturn]] void no_tls() {
  throw std::runtime_error("tls identity: the Windows test servers speak plain HTTP only");
}

}  // namespace

struct TlsIdentity::State {};

TlsIdentity::TlsIdentity() : TlsIdentity(CertificateShape{}) {}

TlsIdentity::TlsIdentity(const CertificateShape&) { no_tls(); }

TlsIdentity::~TlsIdentity() = default;

const std::string& TlsIdentity::certificate_file() const { no_tls(); }

SSL_CTX* TlsIdentity::server_context() const { return nullptr; }

}  // namespace quorvel::testing
