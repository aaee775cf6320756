/*
 * Checks how addresses are read, compared and resolved. read_web_address splits an address into
 * normalised parts, and same_resource and same_port compare two such results, so differences in
 * spelling vanish while differences in meaning remain. Other tests cover the looser question of
 * what is worth shortening, the single form of IP literals, and the resolving of a Location value
 * against the short link it came from. Raw text may be UTF-8 or GBK, and both must lead to the
 * same result.
 */
#include "core/web_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "support/gbk_literal.h"

namespace quorvel::core {
namespace {

using testing::gbk;

// An address as it was sent for shortening, the one a short link leads to, and whether they count
// as the same.
struct ComparisonCase {
  const char* what;
  std::string sent;
  std::string location;
  bool same;
};

TEST(WebAddress, SameResourceAfterNormalisation) {
  // Escapes of unreserved characters are undone, so %41 equals A, but %2F stays apart from /,
  // which would split the path. Swapping http for https is accepted along with their default
  // ports, 80 and 443, while port 8443 is not. The look-alike host has a Cyrillic letter in place
  // of the first a, so its xn-- form differs.
  const ComparisonCase cases[] = {
      {"identical", "https://example.com/a?b=1", "https://example.com/a?b=1", true},
      {"scheme and host letter case", "HTTPS://Example.COM/a", "https://example.com/a", true},
      {"path letter case counts", "https://example.com/A", "https://example.com/a", false},
      {"escape letter case", "https://example.com/%c3%a9", "https://example.com/%C3%A9", true},
      {"unreserved characters unescaped", "https://example.com/%7Euser/%41", "https://example.com/~user/A",
       true},
      {"reserved escapes stay distinct", "https://example.com/a%2Fb", "https://example.com/a/b", false},
      {"default port dropped", "https://example.com:443/x", "https://example.com/x", true},
      {"other port kept", "https://example.com:8443/x", "https://example.com/x", false},
      {"empty path as /", "https://example.com", "https://example.com/", true},
      {"http in place of https", "http://example.com/x", "https://example.com/x", true},
      {"http's default port against https's", "http://example.com:80/x", "https://example.com:443/x", true},
      {"dot segments", "https://example.com/a/./b/../c", "https://example.com/a/c", true},
      {"query differs", "https://example.com/x?a=1", "https://example.com/x?a=2", false},
      {"fragment counts", "https://example.com/x#top", "https://example.com/x", false},
      {"raw UTF-8 against escaped UTF-8", "https://example.com/中文?q=字",
       "https://example.com/%E4%B8%AD%E6%96%87?q=%E5%AD%97", true},
      {"raw GBK against escaped UTF-8", gbk("https://example.com/中文"),
       "https://example.com/%E4%B8%AD%E6%96%87", true},
      {"raw UTF-8 against escaped GBK", "https://example.com/中文", "https://example.com/%D6%D0%CE%C4", true},
      {"spaces", "https://example.com/a b", "https://example.com/a%20b", true},
      {"user-info is part of the address", "https://good.example/", "https://good.example@evil.example/",
       false},
      {"Unicode host against its xn-- form", "https://bücher.example/", "https://xn--bcher-kva.example/",
       true},
      {"look-alike host", "https://paypal.example/", "https://pаypal.example/", false},
      {"IPv4 in another spelling", "http://127.0.0.1/", "http://0x7f.1/", true},
      {"bare IP against a name", "https://example.com/", "https://93.184.216.34/", false},
  };
  for (const ComparisonCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The second argument lets an address without a scheme through, as a user may type one; a
    // redirect target gets no such allowance.
    const auto sent = read_web_address(c.sent, true);
    const auto location = read_web_address(c.location);
    // Both are dereferenced below, so a failed read has to end the test.
    ASSERT_TRUE(sent && location);
    EXPECT_EQ(same_resource(*sent, *location), c.same)
        << sent->origin << sent->rest << " | " << location->origin << location->rest;
  }
}

TEST(WebAddress, OnlyAbsoluteWebAddressesRead) {
  for (const char* address : {"", "javascript:alert(1)", "data:text/html,hi", "file:///etc/passwd",
                              "ftp://example.com/", "/relative", "https://"}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(read_web_address(address));
  }
  // The length counts the NUL and the b after it: 21 + 1 + 1 = 23. Without it the string would
  // stop at the NUL and be a valid address.
  EXPECT_FALSE(read_web_address(std::string("https://example.com/a\0b", 23)));
  EXPECT_FALSE(read_web_address("example.com/x"));
  ASSERT_TRUE(read_web_address("example.com/x", true));
  EXPECT_EQ(read_web_address("example.com/x", true)->rest, "/x");
  // What stands before the first colon could be taken for a scheme, but a port follows, so it is a
  // host; in the mailto address below it is a scheme.
  EXPECT_TRUE(read_web_address("example.com:8080/x", true));
  EXPECT_FALSE(read_web_address("mailto:a@example.com", true));
}

// This test is looser than reading: "a b" and raw GBK bytes pass, leaving the service to judge
// them. Blank text and schemes other than http and https are refused, in any letter case.
TEST(WebAddress, OnlyWebAddressesAreWorthShortening) {
  for (const char* address : {"https://example.com/a", "HTTP://example.com", "example.com/x",
                              "localhost:8080/x", "\xD6\xD0.test/\xD6\xD0", "a b"}) {
    EXPECT_TRUE(is_address_to_shorten(address)) << address;
  }
  for (const char* address : {"", "   ", "\t\n", "javascript:alert(1)", "JavaScript:void(0)",
                              "data:text/html,hi", "data:,x", "file:///etc/passwd", "mailto:a@example.com",
                              "ftp://example.com/", "vbscript:msgbox", "about:blank"}) {
    EXPECT_FALSE(is_address_to_shorten(address)) << address;
  }
}

// The IDNA mapping turns an ideographic space (GBK A1 A1) in a host into a
// plain one, which must not reach the comparable form as a raw byte.
TEST(WebAddress, ComparableFormIsPrintableAscii) {
  const auto address = read_web_address(gbk("long\u3000X\u3000/a"), true);
  ASSERT_TRUE(address);
  // Without a scheme in the input the origin is just the host, here in lower case with both spaces
  // escaped.
  EXPECT_EQ(address->origin, "long%20x%20");
  EXPECT_EQ(address->rest, "/a");
}

// An IPv4 address mapped into IPv6 comes out as plain IPv4: in ::FFFF:7f00:1 the last two groups
// are 7f00 and 0001, which is 127.0.0.1. IPv6 results are shortened, bracketed and lose their
// zone, and a name gives no literal.
TEST(WebAddress, IpLiteralsHaveOneForm) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"127.0.0.1", "127.0.0.1"},      {"[::ffff:127.0.0.1]", "127.0.0.1"}, {"::FFFF:7f00:1", "127.0.0.1"},
      {"[0:0:0:0:0:0:0:1]", "[::1]"},  {"[FE80::1%25eth0]", "[fe80::1]"},   {"localhost", std::nullopt},
      {"127.1.example", std::nullopt},
  };
  for (const auto& [host, literal] : cases) EXPECT_EQ(canonical_ip_literal(host), literal) << host;
}

// Where a request goes: user-info, the spelling of an IP literal and a final dot aside.
TEST(WebAddress, HostAndPortSayWhereARequestGoes) {
  const std::pair<const char*, const char*> same[] = {
      {"http://x@127.0.0.1:8/a", "http://127.0.0.1:8/b"},
      {"http://u:p@example.com/", "https://EXAMPLE.com./"},
      {"http://[::ffff:127.0.0.1]:8/", "http://0x7f000001:8/"},
      {"http://example.com:443/", "https://example.com/"},
  };
  for (const auto& [a, b] : same) {
    SCOPED_TRACE(std::string(a) + " | " + b);
    const auto first = read_web_address(a);
    const auto second = read_web_address(b);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->host, second->host);
    EXPECT_TRUE(same_port(*first, *second));
  }
  // Without a port, http implies 80, so this differs from 8080.
  EXPECT_FALSE(same_port(*read_web_address("http://a:8080/"), *read_web_address("http://a/")));
  EXPECT_EQ(read_web_address("http://a:8080/")->port, 8080);
}

struct ResolutionCase {
  const char* location;
  std::optional<std::string> resolved;
};

TEST(WebAddress, LocationResolvedAgainstTheShortLink) {
  const ResolutionCase cases[] = {
      {"https://example.com/long", "https://example.com/long"},
      {"/elsewhere?q=1", "https://s.example/elsewhere?q=1"},
      {"//other.example/p", "https://other.example/p"},
      {"next", "https://s.example/dir/next"},
      {"../up", "https://s.example/up"},
      {"file:///etc/passwd", "file:///etc/passwd"},
      {"javascript:alert(1)", std::nullopt},
      {"data:text/html,hi", std::nullopt},
      {"https://%7Fevil.example/", std::nullopt},  // the host's escape would come back a control byte
  };
  for (const ResolutionCase& c : cases) {
    SCOPED_TRACE(c.location);
    EXPECT_EQ(resolve_location(c.location, "https://s.example/dir/abc"), c.resolved);
  }
}

}  // namespace
}  // namespace quorvel::core
