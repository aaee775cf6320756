/*
 * Resolves redirects, extracts origins and masks URLs for messages, all through libcurl's URL
 * handles. resolve_redirect is the core: it lets libcurl join the two addresses, converts the
 * host, then reads back the whole URL and its origin. url_origin goes through it as well, so that
 * the origins of a first address and of a redirect are built alike and can be compared with ==.
 */
#include "http/redirect_target.h"

#include <curl/curl.h>

#include <memory>

#include "text/case.h"
#include "text/code_page.h"
#include "text/host_name.h"

namespace quorvel::http {
namespace {

// Lets each early return release the handle; unique_ptr does not call it for a null one.
struct UrlHandleDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(text::lower_ascii(static_cast<unsigned char>(c)));
  return text;
}

// The string from curl_url_get belongs to the caller, hence the copy and curl_free. A part the URL
// lacks gives nothing, just like any other error.
std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned int flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url, which, &value, flags) != CURLUE_OK) return std::nullopt;
  std::string copy(value);
  curl_free(value);
  return copy;
}

// A host with non-ASCII letters in its xn-- form, as the first request's host
// is sent, so that libcurl is handed one form and origins compare alike.
void use_ascii_host(CURLU* url) {
  const auto host = part(url, CURLUPART_HOST);
  if (!host || text::is_ascii(*host)) return;
  // A name that host_to_ascii cannot convert stays in the handle as it was.
  if (const auto ascii = text::host_to_ascii(*host)) curl_url_set(url, CURLUPART_HOST, ascii->c_str(), 0);
}

}  // namespace

std::optional<RedirectTarget> resolve_redirect(const std::string& from, std::string_view location) {
  const UrlHandle url(curl_url());
  const std::string reference(location);
  // The flags libcurl uses for a redirect it follows; any scheme, so that a
  // redirect elsewhere can be named and refused.
  constexpr unsigned int flags = CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE | CURLU_ALLOW_SPACE;
  // Order matters: the second call resolves against the URL already in the handle. From path /x/y,
  // "z" leads to /x/z, while an absolute location replaces everything.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, from.c_str(), flags) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), flags) != CURLUE_OK)
    return std::nullopt;
  use_ascii_host(url.get());
  auto whole = part(url.get(), CURLUPART_URL);
  auto scheme = part(url.get(), CURLUPART_SCHEME);
  if (!whole || !scheme) return std::nullopt;
  // CURLU_DEFAULT_PORT makes https without a port yield "443", equal to an explicit 443. Missing
  // hosts and ports become "".
  return RedirectTarget{
      std::move(*whole),
      {lower_case(std::move(*scheme)), lower_case(part(url.get(), CURLUPART_HOST).value_or("")),
       part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("")}};
}

std::string masked_url(const std::string& url) {
  constexpr const char* mark = "***";
  const UrlHandle handle(curl_url());
  constexpr unsigned int flags = CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE | CURLU_ALLOW_SPACE;
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), flags) != CURLUE_OK) return mark;
  CURLU* parts = handle.get();
  const bool has_user = part(parts, CURLUPART_USER) || part(parts, CURLUPART_PASSWORD);
  const bool has_query = part(parts, CURLUPART_QUERY).has_value();
  // User and password collapse into one mark: "u:p@h/p?k=1#f" ends as "***@h/p?***". If any step
  // fails, the mark alone is returned, never a half-masked URL.
  const bool cleared = curl_url_set(parts, CURLUPART_USER, has_user ? mark : nullptr, 0) == CURLUE_OK &&
                       curl_url_set(parts, CURLUPART_PASSWORD, nullptr, 0) == CURLUE_OK &&
                       curl_url_set(parts, CURLUPART_OPTIONS, nullptr, 0) == CURLUE_OK &&
                       curl_url_set(parts, CURLUPART_QUERY, has_query ? mark : nullptr, 0) == CURLUE_OK &&
                       curl_url_set(parts, CURLUPART_FRAGMENT, nullptr, 0) == CURLUE_OK;
  return cleared ? part(parts, CURLUPART_URL).value_or(mark) : mark;
}

std::optional<UrlOrigin> url_origin(const std::string& url) {
  auto target = resolve_redirect(url, url);
  if (!target) return std::nullopt;
  return std::move(target->origin);
}

}  // namespace quorvel::http
