/*
 * Converts host names between Unicode and ASCII form with ICU's UTS #46 processing. Both public
 * functions hand their ICU routine to one helper, which runs it once on a shared handle and turns
 * failure into an empty optional.
 */
#include <unicode/uidna.h>

#include <climits>

#include "text/c_handle.h"
#include "text/host_name.h"

namespace quorvel::text {
namespace {

using IdnaHandle = CHandle<UIDNA, uidna_close>;

// The converter is immutable once open, so one serves every thread.
const UIDNA* idna() {
  // Initialized once, on first use: if opening fails, the null handle stays, and every later
  // conversion returns nothing.
  static const IdnaHandle handle = [] {
    UErrorCode status = U_ZERO_ERROR;
    IdnaHandle opened(uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE |
                                          UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ,
                                      &status));
    return U_SUCCESS(status) ? std::move(opened) : IdnaHandle();
  }();
  return handle.get();
}

using NameConversion = int32_t (*)(const UIDNA*, const char*, int32_t, char*, int32_t, UIDNAInfo*,
                                   UErrorCode*);

std::optional<std::string> convert_name(NameConversion convert, std::string_view name) {
  if (!idna() || name.empty() || name.size() > INT_MAX / 4) return std::nullopt;
  const auto length = static_cast<int32_t>(name.size());
  // A 10-byte name gets 104 bytes. There is no retry with a larger buffer: a result that does not
  // fit sets a failing status and yields nothing.
  std::string out(name.size() * 4 + 64, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t written =
      convert(idna(), name.data(), length, out.data(), static_cast<int32_t>(out.size()), &info, &status);
  // ICU reports an invalid name in info.errors while status still shows success, so both need
  // checking.
  if (U_FAILURE(status) || info.errors != 0 || written < 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(written));
  return out;
}

}  // namespace

std::optional<std::string> host_to_ascii(std::string_view utf8_host) {
  return convert_name(uidna_nameToASCII_UTF8, utf8_host);
}

std::optional<std::string> host_to_unicode(std::string_view host) {
  return convert_name(uidna_nameToUnicodeUTF8, host);
}

}  // namespace quorvel::text
