// Host names between their Unicode and xn-- forms, on ICU (Linux) and on the
// Windows IDN service. Where the two apply different rules, a case gives each
// result and why.
#include "text/host_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel::text {
namespace {

constexpr bool on_windows =
#ifdef _WIN32
    true;
#else
    false;
#endif

struct NameCase {
  const char* name;
  std::string host;
  std::optional<std::string> icu;
  std::optional<std::optional<std::string>> windows = std::nullopt;  // when it differs
};

std::optional<std::string> on_this_platform(const NameCase& c) {
  return on_windows && c.windows ? *c.windows : c.icu;
}

TEST(HostToAscii, MapsAndChecksByTheRulesOfHostNames) {
  const std::string long_label(64, 'a');
  const NameCase cases[] = {
      {"Latin letter", "bücher.example", "xn--bcher-kva.example"},
      {"letter case folded", "BÜCHER.Example", "xn--bcher-kva.example"},
      {"Chinese", "中文.test", "xn--fiq228c.test"},
      {"ASCII in lower case", "Example.COM", "example.com"},
      {"full stop of the ideographs", "中文。test", "xn--fiq228c.test"},
      // Mapped, not refused: callers check for what no host name holds.
      {"full-width percent", "a％2f.com", "a%2f.com"},
      // ICU keeps ß (IDNA2008, as browsers do); Windows as Wine has it maps it
      // to "ss" (IDNA2003), so the same name reaches another host there.
      {"sharp s", "straße.de", "xn--strae-oqa.de", "strasse.de"},
      // A zero-width joiner outside the scripts that use it: refused by ICU's
      // joiner check; removed by the older mapping Wine applies.
      {"joiner between Latin letters", "a\u200Db.com", std::nullopt, "ab.com"},
      {"empty", "", std::nullopt},
      {"empty label", "a..b", std::nullopt},
      {"label over 63 bytes", long_label + ".com", std::nullopt},
      {"not UTF-8", "\xFF.com", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host_to_ascii(c.host), on_this_platform(c));
  }
}

TEST(HostToUnicode, ReadsTheAsciiFormAndChecksAUnicodeOne) {
  const NameCase cases[] = {
      {"xn-- form", "xn--bcher-kva.example", "bücher.example"},
      {"xn-- in capitals", "XN--BCHER-KVA.example", "bücher.example"},
      {"Chinese", "xn--fiq228c.test", "中文.test"},
      {"already Unicode", "Bücher.example", "bücher.example"},
      {"plain ASCII", "example.com", "example.com"},
      {"xn-- that decodes to nothing valid", "xn--zz.com", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host_to_unicode(c.host), on_this_platform(c));
  }
}

}  // namespace
}  // namespace quorvel::text
