// Input: a request URL. What the transfer asks for keeps the scheme and host
// of the address as written (a host with non-ASCII letters in its xn-- form),
// carries no control byte, space or non-ASCII byte (path and query go out
// percent-encoded), and splits again to itself.
#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "http/request_url.h"
#include "text/case.h"
#include "text/code_page.h"
#include "text/host_name.h"

namespace {

struct Origin {
  std::string scheme;
  std::string host;
};

// The scheme and host as a reader of the address sees them: the host stands
// between "://" (after any user@) and the port or the first "/", "?", "#".
std::optional<Origin> origin_of(std::string_view url) {
  const std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return std::nullopt;
  std::string_view authority = url.substr(scheme_end + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  authority = authority.starts_with('[') ? authority.substr(0, authority.find(']') + 1)
                                         : authority.substr(0, authority.rfind(':'));
  return Origin{std::string(url.substr(0, scheme_end)), std::string(authority)};
}

// A numeric IPv4 form (0x7f.1) and the dotted quad it stands for.
bool same_ipv4_address(const std::string& a, const std::string& b) {
  in_addr x{};
  in_addr y{};
  return inet_aton(a.c_str(), &x) != 0 && inet_aton(b.c_str(), &y) != 0 && x.s_addr == y.s_addr;
}

bool is_control_or_space(unsigned char byte) { return byte <= 0x20 || byte == 0x7F; }

// The written host as it is sent: with non-ASCII letters (UTF-8 or GBK), its xn-- form.
std::string ascii_form(const std::string& host) {
  if (quorvel::text::is_ascii(host)) return host;
  return quorvel::text::host_to_ascii(quorvel::text::utf8_or_gbk_to_utf8(host).view()).value_or("");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view url(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> split = quorvel::http::split_request_url(url);
  if (!split) return 0;
  for (const char c : *split)
    if (is_control_or_space(static_cast<unsigned char>(c))) std::abort();
  if (!quorvel::text::is_ascii(*split) || split->find('/', split->find("://") + 3) == std::string::npos)
    std::abort();
  const auto asked = origin_of(url);
  const auto sent = origin_of(*split);
  using quorvel::text::equal_ignoring_ascii_case;
  if (!asked || !sent || !equal_ignoring_ascii_case(asked->scheme, sent->scheme)) std::abort();
  // The transfer's host may only be the written one, in its canonical form.
  const std::string written = ascii_form(asked->host);
  if (!equal_ignoring_ascii_case(sent->host, written) && !same_ipv4_address(written, sent->host))
    std::abort();
  if (quorvel::http::split_request_url(*split) != split) std::abort();
  return 0;
}
