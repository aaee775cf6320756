#include <algorithm>

#include "http/request_url.h"
#include "http/request_url_rules.h"
#include "http/wide_text.h"
#include "http/winhttp_library.h"
#include "text/case.h"

namespace quorvel::http {

namespace {

bool is_host_byte(char c) {
  return text::is_ascii_letter(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

// A name or an IPv4 address as it stands, or an IPv6 address in brackets.
bool is_plain_host(std::string_view host) {
  if (host.starts_with('[') && host.ends_with(']'))
    return std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
      return (c >= '0' && c <= '9') || text::is_ascii_letter(static_cast<unsigned char>(c)) || c == ':' ||
             c == '.';
    });
  return std::all_of(host.begin(), host.end(), is_host_byte);
}

std::wstring_view part(const wchar_t* start, DWORD length) {
  return start ? std::wstring_view(start, length) : std::wstring_view();
}

}  // namespace

std::optional<std::string> split_request_url(std::string_view url) {
  const auto prepared = prepare_request_url(url);
  const WinHttpCalls* w = winhttp_calls();
  if (!prepared || !w || !is_plain_host(prepared->ascii_host)) return std::nullopt;
  // Prepared, the URL is ASCII. The fragment never travels.
  const std::string_view without_fragment =
      std::string_view(prepared->url).substr(0, prepared->url.find('#'));
  const std::wstring wide_url(without_fragment.begin(), without_fragment.end());
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = DWORD(-1);
  if (!w->crack_url(wide_url.c_str(), 0, 0, &parts)) return std::nullopt;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;
  // The transfer goes to the host the address names, never one the parser reads differently.
  const std::wstring_view host = part(parts.lpszHostName, parts.dwHostNameLength);
  const std::string_view ascii_host = prepared->ascii_host;
  const std::string_view bracketless =
      ascii_host.starts_with('[') ? ascii_host.substr(1, ascii_host.size() - 2) : ascii_host;
  if (host.size() != bracketless.size() ||
      !text::equal_ignoring_ascii_case(std::string(host.begin(), host.end()), bracketless))
    return std::nullopt;

  // Credentials in the URL are not used; with no path, the query goes too.
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  std::string out = secure ? "https://" : "http://";
  out += ascii_host;
  const INTERNET_PORT default_port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  if (parts.nPort != default_port) out += ":" + std::to_string(parts.nPort);
  const std::wstring_view path = part(parts.lpszUrlPath, parts.dwUrlPathLength);
  if (prepared->path_empty || path.empty()) return out + "/";
  const std::wstring_view extra = part(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  out.append(path.begin(), path.end());
  out.append(extra.begin(), extra.end());
  return out;
}

}  // namespace quorvel::http
