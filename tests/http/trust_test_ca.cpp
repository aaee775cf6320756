// Adds the TLS test server's CA to the current user's Root store, or takes it
// out again: a ctest fixture step, so the test program finds it there from
// its start (a process reads the store once). Under Wine the store is the
// test prefix's own.
//   trust_test_ca add|remove CA.pem
#include <wincrypt.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// Wine shows the Unix root as Z:.
std::string windows_path(std::string path) {
  if (path.starts_with('/')) path.insert(0, "Z:");
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string certificate_der(const std::string& pem_file) {
  std::ifstream in(windows_path(pem_file), std::ios::binary);
  const std::string pem{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  DWORD size = 0;
  if (pem.empty() || !CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()),
                                           CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
    return {};
  std::string der(size, '\0');
  if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                            reinterpret_cast<BYTE*>(der.data()), &size, nullptr, nullptr))
    return {};
  return der;
}

bool change_root_store(std::string_view action, const std::string& der) {
  const HCERTSTORE store =
      CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
  const PCCERT_CONTEXT certificate = CertCreateCertificateContext(
      X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), static_cast<DWORD>(der.size()));
  bool done = false;
  if (store && certificate && action == "add") {
    done = CertAddCertificateContextToStore(store, certificate, CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  } else if (store && certificate && action == "remove") {
    const PCCERT_CONTEXT found =
        CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, certificate, nullptr);
    done = !found || CertDeleteCertificateFromStore(found);  // frees `found`
  }
  if (certificate) CertFreeCertificateContext(certificate);
  if (store) CertCloseStore(store, 0);
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: trust_test_ca add|remove CA.pem\n", stderr);
    return 2;
  }
  const std::string der = certificate_der(argv[2]);
  if (der.empty() || !change_root_store(argv[1], der)) {
    std::fprintf(stderr, "trust_test_ca: cannot %s %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
