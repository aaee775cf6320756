/*
 * Resolves redirects, extracts origins and masks URLs for messages with the Windows URL service
 * and WinHTTP. A location is brought to UTF-8, combined with its base, cut into pieces, escaped to
 * ASCII and only then given to WinHTTP to read the origin, so each stage relies on the one before.
 * masked_url needs only the pieces and makes no system call. url_origin resolves an address
 * against itself, which gives it the same treatment as a redirect.
 */
#include <shlwapi.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "http/redirect_target.h"
#include "http/wide_text.h"
#include "http/winhttp_library.h"
#include "text/case.h"
#include "text/code_page.h"
#include "text/host_name.h"
#include "text/url_encoding.h"

namespace quorvel::http {
namespace {

constexpr std::string_view mark = "***";

std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(text::lower_ascii(static_cast<unsigned char>(c)));
  return text;
}

// An absolute URL as its pieces: scheme, "//" authority, and the rest
// (path, query, fragment). Nothing without a scheme.
struct UrlPieces {
  std::string scheme;
  std::optional<std::string> authority;
  std::string rest;
};

std::optional<UrlPieces> pieces_of(std::string_view url) {
  const auto colon = url.find(':');
  // The first byte must be a letter, so a bare path such as "/a:b" is not taken for a URL with a
  // scheme.
  if (colon == std::string_view::npos || colon == 0 ||
      !text::is_ascii_letter(static_cast<unsigned char>(url[0])))
    return std::nullopt;
  UrlPieces pieces{std::string(url.substr(0, colon)), std::nullopt, ""};
  for (const char c : pieces.scheme)
    if (!text::is_ascii_letter(static_cast<unsigned char>(c)) && !(c >= '0' && c <= '9') && c != '+' &&
        c != '-' && c != '.')
      return std::nullopt;
  url.remove_prefix(colon + 1);
  if (url.starts_with("//")) {
    // The search starts at 2 to skip the "//" itself, and min covers a URL that ends with its
    // authority: "//h" gives end 3 and authority "h".
    const auto end = std::min(url.find_first_of("/?#", 2), url.size());
    pieces.authority = std::string(url.substr(2, end - 2));
    url.remove_prefix(end);
  }
  pieces.rest = std::string(url);
  return pieces;
}

// The reference resolved against the base by the system's URL service.
std::optional<std::string> combined(const std::string& base, const std::string& reference) {
  const std::wstring wide_base = wide_from_utf8(base);
  const std::wstring wide_reference = wide_from_utf8(reference);
  constexpr DWORD flags = URL_ESCAPE_SPACES_ONLY;
  // In and out: the buffer's capacity before the call, the length without the terminator after a
  // success. That is why the view at the end can use it directly.
  DWORD size = 2048;
  std::vector<wchar_t> out(size);
  HRESULT result = UrlCombineW(wide_base.c_str(), wide_reference.c_str(), out.data(), &size, flags);
  if (result == E_POINTER) {  // `size` now says how much it needs
    out.resize(size + 1);
    size = static_cast<DWORD>(out.size());
    result = UrlCombineW(wide_base.c_str(), wide_reference.c_str(), out.data(), &size, flags);
  }
  if (FAILED(result)) return std::nullopt;
  return utf8_from_wide(std::wstring_view(out.data(), size));
}

// Spaces and non-ASCII characters as %XX of their UTF-8 bytes, the host in its xn-- form.
std::string escaped(const UrlPieces& pieces) {
  std::string out = pieces.scheme + ":";
  if (pieces.authority) {
    std::string authority = *pieces.authority;
    const auto at = authority.rfind('@');
    const auto host_start = at == std::string::npos ? 0 : at + 1;
    // The port's colon is sought only after the user information, and after a closing bracket if
    // there is one, as an IPv6 host has colons of its own. In "u:p@h:81" host_start is 4 and port
    // is 5, which leaves "h".
    const auto port = authority.find(':', authority.find(']', host_start) == std::string::npos
                                              ? host_start
                                              : authority.find(']', host_start));
    const std::string host =
        authority.substr(host_start, port == std::string::npos ? port : port - host_start);
    if (!text::is_ascii(host))
      if (const auto ascii = text::host_to_ascii(host)) authority.replace(host_start, host.size(), *ascii);
    // Encoding follows the host's conversion; the other way round, the host would already be %XX
    // text and never get its xn-- form.
    out += "//" + text::percent_encode(authority, text::PercentEncoded::spaces_and_non_ascii);
  }
  return out + text::percent_encode(pieces.rest, text::PercentEncoded::spaces_and_non_ascii);
}

// The origin of an http or https URL as WinHTTP reads it; of another scheme, its name alone.
UrlOrigin origin_of(const std::string& url, const std::string& scheme) {
  UrlOrigin origin{lower_case(scheme), "", ""};
  const WinHttpCalls* w = winhttp_calls();
  if (!w || (origin.scheme != "http" && origin.scheme != "https")) return origin;
  // Widening byte by byte is correct only because escaped() has left nothing but ASCII in the URL.
  const std::wstring wide_url(url.begin(), url.end());
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A null pointer with a nonzero length asks for a pointer into the given string instead of a
  // copy, so wide_url must outlive the use of lpszHostName.
  parts.dwHostNameLength = DWORD(-1);
  if (!w->crack_url(wide_url.c_str(), 0, 0, &parts)) return origin;
  origin.host = lower_case(std::string(parts.lpszHostName, parts.lpszHostName + parts.dwHostNameLength));
  // WinHTTP fills in the scheme's default when the URL names no port, so https gives "443".
  origin.port = std::to_string(parts.nPort);
  return origin;
}

}  // namespace

std::optional<RedirectTarget> resolve_redirect(const std::string& from, std::string_view location) {
  const std::string utf8_location = text::utf8_or_gbk_to_utf8(location).str();
  const auto resolved = combined(text::utf8_or_gbk_to_utf8(from).str(), utf8_location);
  const auto pieces = resolved ? pieces_of(*resolved) : std::nullopt;
  if (!pieces) return std::nullopt;
  std::string url = escaped(*pieces);
  UrlOrigin origin = origin_of(url, pieces->scheme);
  // origin_of leaves the host empty when WinHTTP is unavailable or rejects the URL. Passing that
  // on would let two unreadable addresses compare as the same origin.
  if ((origin.scheme == "http" || origin.scheme == "https") && origin.host.empty()) return std::nullopt;
  return RedirectTarget{std::move(url), std::move(origin)};
}

std::string masked_url(const std::string& url) {
  auto pieces = pieces_of(url);
  if (!pieces) return std::string(mark);
  std::string out = pieces->scheme + ":";
  if (pieces->authority) {
    const auto at = pieces->authority->rfind('@');
    // Everything before the last "@" is replaced: "u:p@h:81" becomes "***@h:81".
    out += "//" +
           (at == std::string::npos ? *pieces->authority : std::string(mark) + pieces->authority->substr(at));
  }
  std::string_view rest = pieces->rest;
  // The fragment goes first, since a "?" inside it starts no query: "/p#a?b" becomes "/p", and
  // "/p?k=1#f" becomes "/p?***".
  rest = rest.substr(0, rest.find('#'));
  const auto query = rest.find('?');
  out += rest.substr(0, query);
  if (query != std::string_view::npos) out += "?" + std::string(mark);
  return out;
}

std::optional<UrlOrigin> url_origin(const std::string& url) {
  auto target = resolve_redirect(url, url);
  if (!target) return std::nullopt;
  return std::move(target->origin);
}

}  // namespace quorvel::http
