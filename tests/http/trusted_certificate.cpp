#include "trusted_certificate.h"

#include <string>

#include "http/trusted_certificates.h"

namespace quorvel::http {

namespace {

// Set and cleared on the test's thread, between transfers.
std::string& trusted_file() {
  static std::string file;
  return file;
}

}  // namespace

const char* trusted_certificate_file() { return trusted_file().empty() ? nullptr : trusted_file().c_str(); }

TrustedCertificate::TrustedCertificate(const testing::TlsIdentity& identity) {
  trusted_file() = identity.certificate_file();
}

TrustedCertificate::~TrustedCertificate() { trusted_file().clear(); }

}  // namespace quorvel::http
