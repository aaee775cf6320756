/*
 * Makes a key and a self-signed certificate with OpenSSL and loads both into a server context. The
 * certificate is also written to a temporary PEM file, which a client can be told to trust. State
 * owns all of these, so they last as long as the TlsIdentity and go with it, the file included.
 */
#include "support/tls_identity.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace quorvel::testing {

namespace {

EVP_PKEY* make_key() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) throw std::runtime_error("tls identity: cannot make a key");
  return key;
}

void add_extension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The certificate stands as both issuer and subject, as fits one that signs itself.
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension) throw std::runtime_error("tls identity: bad extension");
  X509_add_ext(certificate, extension, -1);
  // X509_add_ext stores a copy, so this one still has to be freed.
  X509_EXTENSION_free(extension);
}

X509* make_certificate(EVP_PKEY* key, const CertificateShape& shape) {
  constexpr long hour = 3600;
  X509* certificate = X509_new();
  // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  // Offsets in seconds from now. The usual span runs from an hour ago to 24 hours ahead, so a
  // slightly slow clock still accepts it; the expired one runs from 48 hours ago to one hour ago.
  X509_gmtime_adj(X509_getm_notBefore(certificate), shape.expired ? -48 * hour : -hour);
  X509_gmtime_adj(X509_getm_notAfter(certificate), shape.expired ? -hour : 24 * hour);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(shape.common_name.c_str()), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  add_extension(certificate, NID_basic_constraints, "critical,CA:TRUE");
  add_extension(certificate, NID_subject_alt_name, shape.alt_names.c_str());
  // Signing comes last because the signature covers every field and extension set above.
  if (X509_sign(certificate, key, EVP_sha256()) == 0) throw std::runtime_error("tls identity: cannot sign");
  return certificate;
}

std::string write_pem_file(X509* certificate) {
  // mkstemp replaces the X characters in place, so this must be a writable array, and afterwards
  // it holds the real name.
  char path[] = "/tmp/quorvel-test-cert-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) throw std::runtime_error("tls identity: cannot make a file");
  FILE* file = ::fdopen(fd, "w");
  PEM_write_X509(file, certificate);
  std::fclose(file);
  return path;
}

}  // namespace

struct TlsIdentity::State {
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  SSL_CTX* context = nullptr;
  std::string file;

  // The OpenSSL free functions accept null, so a State that was only partly filled can be
  // destroyed too.
  ~State() {
    if (!file.empty()) ::unlink(file.c_str());
    SSL_CTX_free(context);
    X509_free(certificate);
    EVP_PKEY_free(key);
  }
};

TlsIdentity::TlsIdentity() : TlsIdentity(CertificateShape{}) {}

TlsIdentity::TlsIdentity(const CertificateShape& shape) : state_(std::make_unique<State>()) {
  // Each result goes into state_ at once. If a later step throws, the already built state_ member
  // is destroyed and releases what was made so far.
  state_->key = make_key();
  state_->certificate = make_certificate(state_->key, shape);
  state_->file = write_pem_file(state_->certificate);
  state_->context = SSL_CTX_new(TLS_server_method());
  // The context takes its own references to the certificate and key, so State still frees the ones
  // it holds.
  if (!state_->context || SSL_CTX_use_certificate(state_->context, state_->certificate) != 1 ||
      SSL_CTX_use_PrivateKey(state_->context, state_->key) != 1)
    throw std::runtime_error("tls identity: cannot make a server context");
}

TlsIdentity::~TlsIdentity() = default;

const std::string& TlsIdentity::certificate_file() const { return state_->file; }

SSL_CTX* TlsIdentity::server_context() const { return state_->context; }

}  // namespace quorvel::testing
