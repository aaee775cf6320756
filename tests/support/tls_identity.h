// A throw-away TLS identity for loopback test servers: a key and a
// self-signed certificate (for 127.0.0.1 and localhost unless shaped
// otherwise), made when constructed.
#pragma once

#include <memory>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace quorvel::testing {

// What the certificate says; tests of refused certificates make it wrong.
struct CertificateShape {
  std::string common_name = "127.0.0.1";
  std::string alt_names = "IP:127.0.0.1,DNS:localhost";  // the subjectAltName extension
  bool expired = false;                                  // valid until an hour ago
};

class TlsIdentity final {
 public:
  TlsIdentity();
  explicit TlsIdentity(const CertificateShape& shape);
  ~TlsIdentity();
  TlsIdentity(const TlsIdentity&) = delete;
  TlsIdentity& operator=(const TlsIdentity&) = delete;

  // The certificate as a PEM file, for a client that is to trust it.
  const std::string& certificate_file() const;
  // A server context that presents this identity.
  SSL_CTX* server_context() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quorvel::testing
