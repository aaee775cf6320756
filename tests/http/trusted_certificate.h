// The test programs' own trusted_certificate_file: the system store unless a
// TrustedCertificate is in scope.
#pragma once

#include "support/tls_identity.h"

namespace quorvel::http {

// Trusts only the identity's certificate for the scope, then the system store again.
class TrustedCertificate final {
 public:
  explicit TrustedCertificate(const testing::TlsIdentity& identity);
  ~TrustedCertificate();
  TrustedCertificate(const TrustedCertificate&) = delete;
  TrustedCertificate& operator=(const TrustedCertificate&) = delete;
};

}  // namespace quorvel::http
