#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "http/event_pump.h"
#include "http/fixed_addresses.h"
#include "http/http_exchange.h"
#include "http/redirect_target.h"
#include "http/response_collector.h"
#include "http/stop_signal.h"
#include "http/wide_text.h"
#include "http/winhttp_failure_cause.h"
#include "http/winhttp_library.h"
#include "text/case.h"
#include "text/code_page.h"

namespace quorvel::http {

namespace {

using Clock = std::chrono::steady_clock;

// Short enough that the thread's events are pumped often and a stop is seen quickly.
constexpr DWORD poll_interval_ms = 25;
constexpr int max_redirects = 10;
constexpr DWORD max_read_size = 512 * 1024;

bool is_control_byte(unsigned char byte) { return (byte < 0x20 && byte != '\t') || byte == 0x7F; }

// A header line WinHTTP can send: a name before a colon and no control byte.
bool is_sendable_header_line(std::string_view line) {
  const auto colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  return std::none_of(line.begin(), line.end(),
                      [](char c) { return is_control_byte(static_cast<unsigned char>(c)); });
}

// Lines that carry the caller's credentials or cookies: never sent to a host
// a redirect leads to.
bool is_first_host_only(std::string_view line) {
  return text::starts_with_ignoring_ascii_case(line, "Authorization:") ||
         text::starts_with_ignoring_ascii_case(line, "Cookie:");
}

// The value of the first header line named `name` in a CRLF-joined block.
std::optional<std::string> header_value(std::string_view block, std::string_view name) {
  for (std::size_t start = block.find("\r\n"); start != std::string_view::npos && start + 2 < block.size();) {
    start += 2;
    const auto end = std::min(block.find("\r\n", start), block.size());
    std::string_view line = block.substr(start, end - start);
    start = end;
    if (line.size() <= name.size() || line[name.size()] != ':' ||
        !text::equal_ignoring_ascii_case(line.substr(0, name.size()), name))
      continue;
    line.remove_prefix(name.size() + 1);
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::string();
    return std::string(line.substr(first, line.find_last_not_of(" \t") - first + 1));
  }
  return std::nullopt;
}

// What the status callback reports for one leg's request handle. Owned by
// that handle: freed when WinHTTP says the handle is closing, which may come
// after the exchange has given up on it.
struct LegEvents {
  std::mutex mutex;
  HANDLE wake = nullptr;  // a handle of its own to the exchange's wake-up event
  // The one operation in flight.
  bool completed = false;
  bool failed = false;
  DWORD error = 0;
  DWORD count = 0;  // bytes available, or bytes read
  std::optional<Clock::time_point> request_sent;
  Clock::time_point last_progress = Clock::now();
  DWORD secure_failure_flags = 0;
  std::uint64_t bytes_received = 0;  // of the reply, over the leg
  std::string send_body;             // must live until the send completes
  std::string read_buffer;

  ~LegEvents() {
    if (wake) CloseHandle(wake);
  }
};

void CALLBACK on_status(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
  auto* events = reinterpret_cast<LegEvents*>(context);
  if (!events) return;
  if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
    delete events;
    return;
  }
  {
    const std::lock_guard lock(events->mutex);
    const auto now = Clock::now();
    switch (status) {
      case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
      case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        events->completed = true;
        break;
      case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        events->completed = true;
        events->count = *static_cast<const DWORD*>(info);
        break;
      case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        events->completed = true;
        events->count = length;
        break;
      case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        events->completed = events->failed = true;
        events->error = static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError;
        break;
      case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
        events->secure_failure_flags |= *static_cast<const DWORD*>(info);
        break;
      case WINHTTP_CALLBACK_STATUS_REQUEST_SENT:
        events->request_sent = now;
        break;
      case WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED:
        events->bytes_received += *static_cast<const DWORD*>(info);
        break;
      case WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER:
        break;
      default:
        return;
    }
    events->last_progress = now;
  }
  SetEvent(events->wake);
}

// How a wait for an operation ended.
enum class Waited { completed, failed, timed_out, stopped, deadline_passed };

// One header line to send, and whether it goes to the first origin only.
struct HeaderLine {
  std::string text;
  bool first_host_only = false;
};

}  // namespace

struct HttpExchange::State {
  const WinHttpCalls* w = winhttp_calls();
  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  LegEvents* events = nullptr;  // of `request`; WinHTTP frees it
  HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  bool via_proxy = false;
  DWORD timeout_ms = 30000;
  std::string url;          // of the leg being sent
  std::string host_header;  // first, where a request line's Host goes
  std::wstring target;
  bool secure = false;
  std::string_view verb = verb_of(HttpMethod::get);
  std::string user;
  std::string password;
  std::string proxy_user;
  std::string proxy_password;
  bool cookies_on = false;
  bool follows_redirects = true;
  bool keep_to_first_origin = false;
  UrlOrigin first_origin;
  std::vector<HeaderLine> header_lines;
  bool has_body = false;
  std::string body;  // sent with every leg that carries one
  ResponseCollector response;
  std::optional<std::uint64_t> announced;  // the final response's Content-Length
  int redirects_followed = 0;
  std::optional<std::size_t> max_body_size;
  std::optional<Clock::time_point> deadline;
  std::optional<HttpFailure> failure;
  TransferCause cause = TransferCause::none;
  std::string refused_target;

  ~State() {
    close_leg();
    if (session) w->close_handle(session);
    if (wake) CloseHandle(wake);
  }

  void close_leg() {
    // The events go with the request handle; never touched after this.
    if (request) w->close_handle(request);
    if (connection) w->close_handle(connection);
    request = connection = nullptr;
    events = nullptr;
  }

  bool set_dword_option(HINTERNET handle, DWORD option, DWORD value) {
    return w->set_option(handle, option, &value, sizeof value) != FALSE;
  }

  // Splits the leg's URL and connects to its host and port (or the address fixed for them).
  bool connect_leg() {
    const std::wstring wide_url = wide_from_gbk(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
        DWORD(-1);
    if (!w->crack_url(wide_url.c_str(), 0, 0, &parts)) return false;
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    const std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    const std::wstring extra(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    target = path.empty() ? L"/" : path + extra;
    secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    const INTERNET_PORT default_port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    const std::string name = gbk_from_wide(host);
    const std::string authority = name + ":" + std::to_string(parts.nPort);
    // WinHTTP would add its own Host line after the caller's lines.
    host_header = "Host: " + (host.find(L':') != std::wstring::npos ? "[" + name + "]" : name) +
                  (parts.nPort == default_port ? "" : ":" + std::to_string(parts.nPort));
    std::wstring connect_to = host;
    for (const std::string& entry : fixed_addresses())
      if (entry.starts_with(authority + ":")) connect_to = wide_from_gbk(entry.substr(authority.size() + 1));
    connection = w->connect(session, connect_to.c_str(), parts.nPort, 0);
    return connection != nullptr;
  }

  bool open_leg_request() {
    request =
        w->open_request(connection, wide_from_gbk(verb).c_str(), target.c_str(), nullptr, WINHTTP_NO_REFERER,
                        WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0);
    if (!request) return false;
    auto* leg = new (std::nothrow) LegEvents;
    if (leg && !DuplicateHandle(GetCurrentProcess(), wake, GetCurrentProcess(), &leg->wake, 0, FALSE,
                                DUPLICATE_SAME_ACCESS))
      leg->wake = nullptr;
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(leg);
    if (!leg || !leg->wake ||
        w->set_status_callback(request, on_status, WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS, 0) ==
            WINHTTP_INVALID_STATUS_CALLBACK ||
        !w->set_option(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
      delete leg;
      w->close_handle(request);
      request = nullptr;
      return false;
    }
    events = leg;
    // Redirects are followed here, one leg at a time, so that none goes from
    // https to http and no secret goes to another origin.
    // No Connection line of its own: the request is the assembled block alone.
    return set_dword_option(request, WINHTTP_OPTION_DISABLE_FEATURE,
                            WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_KEEP_ALIVE);
  }

  bool set_credentials(DWORD target_kind, const std::string& name, const std::string& secret) {
    return w->set_credentials(request, target_kind, WINHTTP_AUTH_SCHEME_BASIC, wide_from_gbk(name).c_str(),
                              wide_from_gbk(secret).c_str(), nullptr) != FALSE;
  }

  bool set_cookie_option() {
    // Off, WinHTTP adds no cookie of its own; on, the session's store carries
    // a cookie a redirect sets to the next leg.
    return cookies_on
               ? set_dword_option(request, WINHTTP_OPTION_ENABLE_FEATURE, WINHTTP_ENABLE_SSL_REVOCATION)
               : set_dword_option(request, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_COOKIES);
  }

  bool add_header_lines(bool first_origin_leg) {
    std::string block = host_header + "\r\n";
    for (const HeaderLine& line : header_lines)
      if (first_origin_leg || !line.first_host_only) block += line.text + "\r\n";
    const std::wstring lines = wide_from_gbk(block);
    return w->add_request_headers(request, lines.c_str(), static_cast<DWORD>(lines.size()),
                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE) != FALSE;
  }

  // A redirect's leg: the set-up of the first, with the caller's
  // credentials, Authorization and Cookie lines for the first origin only.
  bool open_next_leg(const RedirectTarget& next, long code) {
    close_leg();
    url = next.url;
    // As browsers do: after 301, 302 or 303 a POST goes on as a GET without
    // its body; another verb is kept, without the body.
    if (has_body && (code == 301 || code == 302 || code == 303)) {
      has_body = false;
      if (verb == "POST") verb = "GET";
    }
    const bool first = next.origin == first_origin;
    return connect_leg() && open_leg_request() &&
           (!first || user.empty() || set_credentials(WINHTTP_AUTH_TARGET_SERVER, user, password)) &&
           (proxy_user.empty() || set_credentials(WINHTTP_AUTH_TARGET_PROXY, proxy_user, proxy_password)) &&
           set_cookie_option() && add_header_lines(first);
  }

  // When the operation in flight is given up on: no progress for the
  // time-out, or, once the request is out, no response headers for as long.
  Clock::time_point give_up_at(bool awaiting_headers) {
    const std::lock_guard lock(events->mutex);
    const auto timeout = std::chrono::milliseconds(timeout_ms);
    if (awaiting_headers && events->request_sent) return *events->request_sent + timeout;
    return events->last_progress + timeout;
  }

  Waited wait_for_operation(bool awaiting_headers = false) {
    for (;;) {
      {
        const std::lock_guard lock(events->mutex);
        if (events->completed) {
          events->completed = false;
          return events->failed ? Waited::failed : Waited::completed;
        }
      }
      if (stop_requested()) return Waited::stopped;
      const auto now = Clock::now();
      if (deadline && now >= *deadline) return Waited::deadline_passed;
      if (now >= give_up_at(awaiting_headers)) return Waited::timed_out;
      WaitForSingleObject(wake, poll_interval_ms);
      pump_thread_events();
    }
  }

  // Starts an operation: false when WinHTTP refuses it at once.
  bool start(BOOL started) {
    const std::lock_guard lock(events->mutex);
    events->last_progress = Clock::now();
    if (started) return true;
    events->failed = true;
    events->error = GetLastError();
    return false;
  }

  bool request_sent() {
    const std::lock_guard lock(events->mutex);
    return events->request_sent.has_value();
  }

  // Records why an operation did not complete.
  void note_cause(Waited waited) {
    switch (waited) {
      case Waited::failed: {
        const std::lock_guard lock(events->mutex);
        cause = winhttp_failure_cause({events->error, events->secure_failure_flags, via_proxy});
        // WinHTTP names a reply it cannot read and no reply at all alike.
        if (cause == TransferCause::not_http && events->bytes_received == 0)
          cause = TransferCause::nothing_received;
        break;
      }
      case Waited::timed_out:
      case Waited::deadline_passed:
        cause = TransferCause::timed_out;
        break;
      default:
        cause = TransferCause::other;
    }
  }

  // The failure of an operation that did not complete before the final
  // response's headers: connecting and sending, or waiting for the headers.
  HttpFailure failure_before_headers(Waited waited, bool sending) {
    note_cause(waited);
    if (waited == Waited::deadline_passed) return HttpFailure::deadline_passed;
    if (redirects_followed > 0 || !sending || request_sent()) return HttpFailure::no_response;
    return HttpFailure::send;
  }

  std::optional<HttpFailure> send_leg() {
    const std::string* sent = nullptr;
    if (has_body) {
      events->send_body = body;
      sent = &events->send_body;
    }
    const auto length = static_cast<DWORD>(sent ? sent->size() : 0);
    if (!start(w->send_request(
            request, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
            sent && !sent->empty() ? const_cast<char*>(sent->data()) : WINHTTP_NO_REQUEST_DATA, length,
            length, reinterpret_cast<DWORD_PTR>(events))))
      return failure_before_headers(Waited::failed, true);
    if (const Waited sent = wait_for_operation(true); sent != Waited::completed)
      return failure_before_headers(sent, true);
    // Interim replies (1xx) come before the final one; WinHTTP may hand them out.
    do {
      if (!start(w->receive_response(request, nullptr))) return failure_before_headers(Waited::failed, false);
      if (const Waited received = wait_for_operation(true); received != Waited::completed)
        return failure_before_headers(received, false);
    } while (is_interim(query_status_code()));
    return std::nullopt;
  }

  std::optional<std::wstring> query_text(DWORD info) {
    DWORD size = 0;
    w->query_headers(request, info, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                     WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (!w->query_headers(request, info, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                          WINHTTP_NO_HEADER_INDEX))
      return std::nullopt;
    value.resize(size / sizeof(wchar_t));
    return value;
  }

  DWORD query_status_code() {
    DWORD code = 0;
    DWORD size = sizeof code;
    w->query_headers(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                     WINHTTP_HEADER_NAME_BY_INDEX, &code, &size, WINHTTP_NO_HEADER_INDEX);
    return code;
  }

  static bool is_interim(DWORD code) { return code >= 100 && code <= 199 && code != 101; }

  // The leg's response headers into the collector; false when they cannot be read.
  bool collect_headers() {
    const auto raw = query_text(WINHTTP_QUERY_RAW_HEADERS_CRLF);
    if (!raw) return false;
    const std::string block = gbk_from_wide(*raw);
    for (std::size_t start = 0; start < block.size();) {
      const auto end = std::min(block.find("\r\n", start), block.size());
      response.add_header_line(std::string_view(block).substr(start, end - start));
      start = end + 2;
    }
    if (!block.ends_with("\r\n\r\n")) response.add_header_line("");
    announced.reset();
    if (const auto length = header_value(response.header_block(), "Content-Length")) {
      std::uint64_t value = 0;
      const auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), value);
      if (error == std::errc() && end == length->data() + length->size()) announced = value;
    }
    return true;
  }

  long status_code() const {
    const std::string& block = response.header_block();
    const auto space = block.find(' ');
    long code = 0;
    if (space != std::string::npos)
      std::from_chars(block.data() + space + 1, block.data() + block.size(), code);
    return code;
  }

  bool refuse_redirect(TransferCause refusal, const RedirectTarget& next) {
    cause = refusal;
    refused_target = masked_url(next.url);
    return true;
  }

  // At the end of a response's headers: the leg the redirect leads to, or
  // nothing. A refused redirect sets the cause. A redirect from https to
  // plain http is not followed: its reply, body included, is the response.
  std::optional<RedirectTarget> redirect_to_follow() {
    const long code = status_code();
    const auto location = header_value(response.header_block(), "Location");
    if (!follows_redirects || code < 300 || code > 399 || !location || location->empty()) return std::nullopt;
    auto next = resolve_redirect(url, *location);
    if (!next) return std::nullopt;
    const std::string& scheme = next->origin.scheme;
    if (scheme != "http" && scheme != "https") {
      refuse_redirect(TransferCause::redirect_scheme, *next);
      return std::nullopt;
    }
    // Before the downgrade below hands the reply back: a secret's holder
    // learns that it was sent elsewhere, not a page of that elsewhere.
    if (keep_to_first_origin && next->origin != first_origin) {
      refuse_redirect(TransferCause::redirect_elsewhere, *next);
      return std::nullopt;
    }
    if (scheme == "http" && text::starts_with_ignoring_ascii_case(url, "https:")) return std::nullopt;
    if (redirects_followed == max_redirects) {
      refuse_redirect(TransferCause::too_many_redirects, *next);
      return std::nullopt;
    }
    return next;
  }

  bool is_redirect_with_location() const {
    const long code = status_code();
    return code >= 300 && code <= 399 && header_value(response.header_block(), "Location");
  }

  // A body over the limit: a redirect is answered by its Location and its
  // body dropped; any other is a failure.
  std::optional<HttpFailure> body_over_limit() {
    if (is_redirect_with_location()) {
      response.drop_body();
      return std::nullopt;
    }
    return HttpFailure::body_too_large;
  }

  std::optional<HttpFailure> read_failure(Waited waited) {
    note_cause(waited);
    return waited == Waited::deadline_passed ? HttpFailure::deadline_passed : HttpFailure::read;
  }

  std::optional<HttpFailure> read_body() {
    if (verb == "HEAD") return std::nullopt;
    if (max_body_size && announced && *announced > *max_body_size && status_code() >= 200)
      return body_over_limit();
    for (;;) {
      if (!start(w->query_data_available(request, nullptr))) return read_failure(Waited::failed);
      if (const Waited waited = wait_for_operation(); waited != Waited::completed)
        return read_failure(waited);
      DWORD available = std::min(events->count, max_read_size);
      // Nothing past the announced length belongs to this response.
      if (announced)
        available = static_cast<DWORD>(std::min<std::uint64_t>(available, *announced - response.body_size()));
      if (available == 0) break;
      if (max_body_size && available > *max_body_size - response.body_size()) return body_over_limit();
      try {
        events->read_buffer.assign(available, '\0');
      } catch (const std::bad_alloc&) {
        return read_failure(Waited::stopped);
      }
      if (!start(w->read_data(request, events->read_buffer.data(), available, nullptr)))
        return read_failure(Waited::failed);
      if (const Waited waited = wait_for_operation(); waited != Waited::completed)
        return read_failure(waited);
      if (events->count == 0) break;
      response.add_body(std::string_view(events->read_buffer).substr(0, events->count),
                        announced ? static_cast<std::int64_t>(*announced) : -1);
      pump_thread_events();
    }
    // WinHTTP ends a body that broke off short of its announced length as if it were whole.
    if (announced && response.body_size() < *announced) {
      cause = TransferCause::connection_closed;
      return HttpFailure::read;
    }
    return std::nullopt;
  }

  std::optional<HttpFailure> run() {
    for (;;) {
      if (stop_requested()) return failure_before_headers(Waited::stopped, true);
      if (const auto failed = send_leg()) return failed;
      if (!collect_headers()) return failure_before_headers(Waited::failed, false);
      if (auto next = redirect_to_follow()) {
        ++redirects_followed;
        if (!open_next_leg(*next, status_code())) return HttpFailure::send;
        continue;
      }
      if (cause != TransferCause::none) return HttpFailure::no_response;  // a refused redirect
      return read_body();
    }
  }
};

HttpExchange::HttpExchange() : state_(std::make_unique<State>()) {}
HttpExchange::~HttpExchange() = default;

bool HttpExchange::library_usable() {
  const WinHttpCalls* w = winhttp_calls();
  return w && w->check_platform();
}

bool HttpExchange::open_session(std::string_view proxy) {
  auto& s = *state_;
  if (!s.wake) return false;
  // The system's proxy settings are never consulted: "" means direct.
  s.via_proxy = !proxy.empty();
  const std::wstring proxy_name = wide_from_gbk(proxy);
  s.session = s.w->open(nullptr, s.via_proxy ? WINHTTP_ACCESS_TYPE_NAMED_PROXY : WINHTTP_ACCESS_TYPE_NO_PROXY,
                        s.via_proxy ? proxy_name.c_str() : WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                        WINHTTP_FLAG_ASYNC);
  return s.session != nullptr;
}

bool HttpExchange::set_timeout(std::int64_t milliseconds) {
  auto& s = *state_;
  s.timeout_ms = static_cast<DWORD>(std::clamp<std::int64_t>(milliseconds, 1, INT_MAX));
  const int value = static_cast<int>(s.timeout_ms);
  return s.w->set_timeouts(s.session, value, value, value, value) != FALSE;
}

bool HttpExchange::connect(const std::string& transfer_url) {
  auto& s = *state_;
  // Left empty when unreadable, no redirect target is the first origin.
  if (const auto origin = url_origin(transfer_url)) s.first_origin = *origin;
  s.url = transfer_url;
  return s.connect_leg();
}

bool HttpExchange::open_request(HttpMethod method) {
  state_->verb = verb_of(method);
  return state_->open_leg_request();
}

bool HttpExchange::set_server_credentials(const std::string& user, const std::string& password) {
  state_->user = user;
  state_->password = password;
  return state_->set_credentials(WINHTTP_AUTH_TARGET_SERVER, user, password);
}

bool HttpExchange::set_proxy_credentials(const std::string& user, const std::string& password) {
  state_->proxy_user = user;
  state_->proxy_password = password;
  return state_->set_credentials(WINHTTP_AUTH_TARGET_PROXY, user, password);
}

bool HttpExchange::set_cookie_engine(bool on) {
  state_->cookies_on = on;
  return state_->set_cookie_option();
}

bool HttpExchange::set_redirects(bool follow, bool to_other_origins) {
  state_->follows_redirects = follow;
  state_->keep_to_first_origin = !to_other_origins;
  return true;  // WinHTTP's own following is off for every leg
}

void HttpExchange::limit_reply(std::optional<std::size_t> max_body_size,
                               std::optional<Clock::time_point> deadline) {
  state_->max_body_size = max_body_size;
  state_->deadline = deadline;
}

bool HttpExchange::add_headers(std::string_view block) {
  auto& s = *state_;
  std::size_t start = 0;
  while (start <= block.size()) {
    const auto end = std::min(block.find("\r\n", start), block.size());
    const std::string_view line = block.substr(start, end - start);
    start = end + 2;
    if (line.empty()) continue;  // a blank line carries no header
    if (!is_sendable_header_line(line)) return false;
    s.header_lines.push_back({std::string(line), is_first_host_only(line)});
  }
  return s.add_header_lines(true);
}

std::optional<HttpFailure> HttpExchange::send_and_receive(std::string_view body) {
  auto& s = *state_;
  // POST and PUT always announce their length, 0 included; other verbs only carry a body they are given.
  s.has_body = !body.empty() || s.verb == "POST" || s.verb == "PUT";
  s.body = std::string(body);
  StopWaker waker([wake = s.wake] { SetEvent(wake); });
  s.failure = s.run();
  if (!s.failure || s.failure == HttpFailure::body_too_large) s.cause = TransferCause::none;
  return s.failure;
}

const std::string& HttpExchange::raw_headers() const { return state_->response.header_block(); }

text::Bytes HttpExchange::take_body() { return state_->response.take_body(); }

std::optional<IncompleteBody> HttpExchange::incomplete_body() const {
  const auto& s = *state_;
  if (s.failure != HttpFailure::read) return std::nullopt;
  return IncompleteBody{s.response.body_size(), s.announced};
}

TransferCause HttpExchange::cause() const { return state_->cause; }

const std::string& HttpExchange::refused_redirect() const { return state_->refused_target; }

}  // namespace quorvel::http
