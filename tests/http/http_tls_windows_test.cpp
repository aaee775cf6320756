// HTTPS on Windows against the fixture's servers (tls_test_server.sh): one
// whose certificate the test CA signed, trusted as trust_test_ca put that CA
// in the current user's Root store (in a test run, the Wine prefix's own),
// and one whose certificate signs itself. The certificates name localhost,
// as Wine matches no IP address in a certificate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "http_test_helpers.h"
#include "wine_faults.h"

namespace quorvel::http {
namespace {

// The fixture's folder, as this program opens files: Wine shows the Unix root as Z:.
std::string fixture_file(const std::string& name) {
  const char* folder = std::getenv("QUORVEL_TLS_SERVER");
  std::string path = std::string(folder ? folder : "") + "/" + name;
  if (path.starts_with('/')) path.insert(0, "Z:");
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string server_url(const std::string& host, const std::string& port_file = "port") {
  std::string port = read_file(fixture_file(port_file));
  while (!port.empty() && (port.back() == '\n' || port.back() == '\r')) port.pop_back();
  return "https://" + host + ":" + port + "/";
}

TEST(WindowsTls, ACertificateTheTrustedCaSignedIsTrustedForItsHostOnly) {
  ASSERT_FALSE(read_file(fixture_file("port")).empty()) << "no fixture server: " << fixture_file("port");
  const Exchange e = exchange(get(server_url("localhost"), 5));
  EXPECT_EQ(e.response.message, "200 ok");
  EXPECT_TRUE(e.result.view().starts_with("<HTML>")) << e.result.view().substr(0, 80);

  QUORVEL_SKIP_ON_WINE_FAULT(WineFault::untrusted_certificate_is_channel_error);
  // The certificate names localhost only.
  const Exchange elsewhere = exchange(get(server_url("127.0.0.1"), 5));
  EXPECT_EQ(readable(elsewhere.response.message), "711 发送请求失败!");
  EXPECT_EQ(elsewhere.response.cause, TransferCause::certificate_wrong_host);
  EXPECT_EQ(elsewhere.result, "");
}

TEST(WindowsTls, ASelfSignedCertificateIsRefused) {
  QUORVEL_SKIP_ON_WINE_FAULT(WineFault::untrusted_certificate_is_channel_error);
  const Exchange e = exchange(get(server_url("localhost", "self_signed_port"), 5));
  EXPECT_EQ(readable(e.response.message), "711 发送请求失败!");
  EXPECT_EQ(e.response.cause, TransferCause::certificate_unknown_issuer);
  EXPECT_EQ(e.result, "");
}

}  // namespace
}  // namespace quorvel::http
