#include <curl/curl.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <new>
#include <utility>

#include "http/curl_failure_cause.h"
#include "http/event_pump.h"
#include "http/fixed_addresses.h"
#include "http/http_exchange.h"
#include "http/redirect_target.h"
#include "http/response_collector.h"
#include "http/stop_signal.h"
#include "http/trusted_certificates.h"
#include "text/case.h"

namespace quorvel::http {

namespace {

using Clock = std::chrono::steady_clock;

// Short enough that the thread's events are pumped often and a stop is seen quickly.
constexpr int poll_interval_ms = 25;
constexpr long max_redirects = 10;
// Larger reads mean fewer trips through the transfer loop on big bodies.
constexpr long receive_buffer_size = 512 * 1024;

// Headers libcurl would add by itself; an empty "Name:" entry stops that, and
// is itself never sent.
constexpr const char* suppressed_library_headers[] = {
    "Accept:", "Content-Type:", "Expect:", "Proxy-Connection:"};

bool is_control_byte(unsigned char byte) { return (byte < 0x20 && byte != '\t') || byte == 0x7F; }

// A header line libcurl can send: a name before a colon and no control byte.
bool is_sendable_header_line(std::string_view line) {
  const auto colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  for (const char c : line)
    if (is_control_byte(static_cast<unsigned char>(c))) return false;
  return true;
}

bool has_blank_value(std::string_view line) {
  return line.find_first_not_of(" \t", line.find(':') + 1) == std::string_view::npos;
}

// Lines that carry the caller's credentials or cookies: never sent to a host
// a redirect leads to.
bool is_first_host_only(std::string_view line) {
  return text::starts_with_ignoring_ascii_case(line, "Authorization:") ||
         text::starts_with_ignoring_ascii_case(line, "Cookie:");
}

// The value of a "Location:" header line, or nothing for any other line.
std::optional<std::string> location_value(std::string_view line) {
  constexpr std::string_view name = "Location:";
  if (!text::starts_with_ignoring_ascii_case(line, name)) return std::nullopt;
  line.remove_prefix(name.size());
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  const auto last = line.find_last_not_of(" \t\r\n");
  return std::string(line.substr(first, last - first + 1));
}

}  // namespace

struct HttpExchange::State {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  curl_slist* headers = nullptr;
  curl_slist* headers_elsewhere = nullptr;  // without the first-host-only lines
  curl_slist* resolve_list = nullptr;       // the fixed addresses, as libcurl takes them
  std::string_view verb = verb_of(HttpMethod::get);
  Clock::duration timeout{};
  ResponseCollector response;
  bool request_started = false;
  int responses_before_leg = 0;
  Clock::time_point header_deadline;
  Clock::time_point last_progress;
  curl_off_t bytes_sent = 0;
  curl_off_t bytes_received = 0;
  // Redirects are followed here, one leg at a time, rather than by libcurl,
  // which drops the body of a redirect it set out to follow, also when it
  // then refuses to go from https to plain http.
  bool follows_redirects = true;
  int redirects_followed = 0;
  std::optional<std::string> first_location;  // of the response being read
  std::optional<RedirectTarget> next_leg;
  std::optional<TransferCause> refused_redirect;  // too many, to another scheme or origin
  std::string refused_target;                     // where it led, masked
  bool keep_to_first_origin = false;
  UrlOrigin first_origin;
  std::string user;  // server credentials, for the first origin only
  std::string password;
  bool has_body = false;
  std::optional<std::size_t> max_body_size;
  std::optional<Clock::time_point> deadline;
  std::optional<HttpFailure> limit_failure;
  // An unfollowed redirect's body over the limit is not read: its Location is the answer.
  bool redirect_body_skipped = false;
  std::optional<HttpFailure> failure;
  TransferCause cause = TransferCause::none;
  bool via_proxy = false;
  std::array<char, CURL_ERROR_SIZE> error_text{};  // libcurl's words for why the transfer failed

  ~State() {
    if (multi) curl_multi_cleanup(multi);
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    curl_slist_free_all(headers_elsewhere);
    curl_slist_free_all(resolve_list);
  }

  template <typename Value>
  bool set(CURLoption option, Value value) {
    return curl_easy_setopt(easy, option, value) == CURLE_OK;
  }

  bool awaiting_headers() const {
    return request_started && response.completed_responses() == responses_before_leg;
  }

  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<State*>(user);
    const std::string_view line(data, size * count);
    try {
      state.response.add_header_line(line);
      if (line.starts_with("HTTP/")) state.first_location.reset();
      if (!state.first_location) state.first_location = location_value(line);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    const bool headers_end = line == "\r\n" || line == "\n";
    if (headers_end && state.ends_leg_for_redirect()) return 0;  // its body is of no use
    if (headers_end && state.announces_body_over_limit()) {
      state.end_for_body_over_limit();
      return 0;  // before a byte of the body is read
    }
    return size * count;
  }

  // A redirect that ends the transfer is answered by its Location; its body
  // is dropped. Any other body over the limit is a failure.
  void end_for_body_over_limit() {
    if (response_code() >= 300 && response_code() <= 399 && first_location) {
      redirect_body_skipped = true;
      response.drop_body();
    } else {
      limit_failure = HttpFailure::body_too_large;
    }
  }

  long response_code() const {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

  // At the end of a header block: a body that will be kept announced larger
  // than allowed. Interim replies have none, and any other is counted as it
  // arrives.
  bool announces_body_over_limit() const {
    if (!max_body_size || verb == "HEAD") return false;
    curl_off_t announced = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced < 0 || static_cast<std::uint64_t>(announced) <= *max_body_size) return false;
    return response_code() >= 200;
  }

  std::string effective_url() const {
    const char* url = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
    return url ? url : "";
  }

  // At the end of a response's headers: whether the leg ends here because
  // its redirect is followed, or refused as a failure. A redirect from https
  // to plain http is not followed and does not end the leg: its reply, body
  // included, is the response, and no connection is made to its target.
  bool ends_leg_for_redirect() {
    const long code = response_code();
    if (!follows_redirects || code < 300 || code > 399 || !first_location) return false;
    const std::string from = effective_url();
    auto target = resolve_redirect(from, *first_location);
    if (!target) return false;
    const std::string& scheme = target->origin.scheme;
    if (scheme != "http" && scheme != "https")
      return refuse_redirect(TransferCause::redirect_scheme, *target);
    // Before the downgrade below hands the reply back: a secret's holder
    // learns that it was sent elsewhere, not a page of that elsewhere.
    if (keep_to_first_origin && target->origin != first_origin)
      return refuse_redirect(TransferCause::redirect_elsewhere, *target);
    if (scheme == "http" && text::starts_with_ignoring_ascii_case(from, "https:")) return false;
    if (redirects_followed == max_redirects)
      return refuse_redirect(TransferCause::too_many_redirects, *target);
    next_leg = std::move(target);
    return true;
  }

  // Ends the transfer at this redirect as a failure.
  bool refuse_redirect(TransferCause cause, const RedirectTarget& target) {
    refused_redirect = cause;
    refused_target = masked_url(target.url);
    return true;
  }

  // As libcurl does when it follows: after 301, 302 or 303 a request with a
  // body goes on as a GET without it; a verb set by name is kept.
  bool set_method_after(long code) {
    if (!has_body || (code != 301 && code != 302 && code != 303)) return true;
    has_body = false;
    return set(CURLOPT_HTTPGET, 1L) && (verb != "HEAD" || set(CURLOPT_NOBODY, 1L));
  }

  // Server credentials and the caller's Authorization and Cookie lines go to
  // the first origin only.
  bool set_credentials_for(const UrlOrigin& origin) {
    const bool first = origin == first_origin;
    const bool credentials_ok =
        user.empty() ||
        (first ? set(CURLOPT_USERNAME, user.c_str()) && set(CURLOPT_PASSWORD, password.c_str())
               : set(CURLOPT_USERNAME, nullptr) && set(CURLOPT_PASSWORD, nullptr));
    return credentials_ok && set(CURLOPT_HTTPHEADER, first ? headers : headers_elsewhere);
  }

  bool start_next_leg() {
    const RedirectTarget target = *std::exchange(next_leg, std::nullopt);
    ++redirects_followed;
    curl_multi_remove_handle(multi, easy);
    return set(CURLOPT_URL, target.url.c_str()) && set_method_after(response_code()) &&
           set_credentials_for(target.origin) && curl_multi_add_handle(multi, easy) == CURLM_OK;
  }

  bool fix_addresses() {
    const std::vector<std::string> entries = http::fixed_addresses();
    for (const std::string& entry : entries) {
      curl_slist* grown = curl_slist_append(resolve_list, entry.c_str());
      if (!grown) return false;
      resolve_list = grown;
    }
    return entries.empty() || set(CURLOPT_RESOLVE, resolve_list);
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<State*>(user);
    if (state.max_body_size && size * count > *state.max_body_size - state.response.body_size()) {
      state.end_for_body_over_limit();
      return 0;
    }
    curl_off_t expected = -1;
    curl_easy_getinfo(state.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    try {
      state.response.add_body({data, size * count}, expected);
      return size * count;
    } catch (const std::bad_alloc&) {
      return 0;
    }
  }

  // Sockets not inherited by programs the process starts.
  static curl_socket_t on_open_socket(void*, curlsocktype, curl_sockaddr* address) {
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  }

  // Called for every leg, once its connection stands and before anything is sent.
  static int on_request_ready(void* user, char*, char*, int, int) {
    auto& state = *static_cast<State*>(user);
    state.request_started = true;
    state.responses_before_leg = state.response.completed_responses();
    state.header_deadline = state.last_progress = Clock::now();
    state.header_deadline += state.timeout;
    return CURL_PREREQFUNC_OK;
  }

  CURLcode finished_result() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
      if (message->msg == CURLMSG_DONE) return message->data.result;
    return CURLE_OK;
  }

  // Any byte moving either way is progress; the wait for the response
  // headers starts again whenever a byte of the request goes out.
  void note_progress() {
    curl_off_t sent = 0;
    curl_off_t received = 0;
    long header_bytes = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &sent);
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &header_bytes);
    const auto now = Clock::now();
    if (sent != bytes_sent) header_deadline = now + timeout;
    if (sent != bytes_sent || received + header_bytes != bytes_received) last_progress = now;
    bytes_sent = sent;
    bytes_received = received + header_bytes;
  }

  // Connecting has libcurl's own time-out; after that, no progress and no
  // complete response headers are each allowed the same time.
  bool timed_out() const {
    if (!request_started) return false;
    const auto now = Clock::now();
    return now - last_progress >= timeout || (awaiting_headers() && now >= header_deadline);
  }

  CURLcode run_to_end() {
    StopWaker waker([multi = multi] { curl_multi_wakeup(multi); });
    for (;;) {
      if (stop_requested()) return CURLE_ABORTED_BY_CALLBACK;
      if (deadline && Clock::now() >= *deadline) {
        limit_failure = HttpFailure::deadline_passed;
        return CURLE_OPERATION_TIMEDOUT;
      }
      note_progress();
      if (timed_out()) return CURLE_OPERATION_TIMEDOUT;
      int running = 0;
      if (curl_multi_perform(multi, &running) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
      if (running == 0) {
        const CURLcode result = finished_result();
        if (!next_leg) return result;
        if (!start_next_leg()) return CURLE_OUT_OF_MEMORY;
        continue;
      }
      curl_multi_poll(multi, nullptr, 0, poll_interval_ms, nullptr);
      pump_thread_events();
    }
  }

  // Only for a transfer that failed: a refused downgrade ends libcurl's
  // transfer with an error although its reply is the response.
  TransferCause failure_cause(CURLcode result) const {
    if (limit_failure == HttpFailure::body_too_large) return TransferCause::none;
    if (limit_failure == HttpFailure::deadline_passed) return TransferCause::timed_out;
    if (refused_redirect) return *refused_redirect;
    CurlOutcome outcome{result, 0, 0, via_proxy, 0, response_code(), error_text.data()};
    curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &outcome.verify_result);
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &outcome.os_errno);
    curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &outcome.proxy_connect_code);
    return curl_failure_cause(outcome);
  }

  // The step a transfer ended in: connecting and sending, waiting for the
  // final response's headers, or reading its body.
  std::optional<HttpFailure> classify(CURLcode result) {
    if (redirect_body_skipped) return std::nullopt;
    if (limit_failure) return limit_failure;
    if (refused_redirect) return HttpFailure::no_response;
    const bool final_headers_read = response.completed_responses() > redirects_followed;
    if (result == CURLE_OK && final_headers_read) return std::nullopt;
    if (final_headers_read) return HttpFailure::read;
    if (redirects_followed > 0 || (request_started && result != CURLE_SEND_ERROR))
      return HttpFailure::no_response;
    return HttpFailure::send;
  }
};

HttpExchange::HttpExchange() : state_(std::make_unique<State>()) {}
HttpExchange::~HttpExchange() = default;

bool HttpExchange::library_usable() {
  static const bool usable = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return usable;
}

bool HttpExchange::open_session(std::string_view proxy) {
  auto& s = *state_;
  s.easy = curl_easy_init();
  s.multi = curl_multi_init();
  if (!s.easy || !s.multi) return false;
  // The environment's proxy variables are never consulted: "" means direct.
  const std::string proxy_url = proxy.empty() ? "" : "http://" + std::string(proxy);
  s.via_proxy = !proxy.empty();
  bool ok = s.set(CURLOPT_PROXY, proxy_url.c_str()) && s.set(CURLOPT_NOPROXY, "") &&
            s.set(CURLOPT_PROTOCOLS_STR, "http,https") &&
            s.set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1}) && s.set(CURLOPT_SSL_VERIFYPEER, 1L) &&
            s.set(CURLOPT_SSL_VERIFYHOST, 2L) && s.set(CURLOPT_UNRESTRICTED_AUTH, 0L) &&
            s.set(CURLOPT_NOSIGNAL, 1L) && s.set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) &&
            s.set(CURLOPT_ERRORBUFFER, s.error_text.data()) &&
            s.set(CURLOPT_HEADERFUNCTION, &State::on_header) && s.set(CURLOPT_HEADERDATA, &s) &&
            s.set(CURLOPT_WRITEFUNCTION, &State::on_body) && s.set(CURLOPT_WRITEDATA, &s) &&
            s.set(CURLOPT_BUFFERSIZE, receive_buffer_size) &&
            s.set(CURLOPT_PREREQFUNCTION, &State::on_request_ready) && s.set(CURLOPT_PREREQDATA, &s) &&
            s.set(CURLOPT_OPENSOCKETFUNCTION, &State::on_open_socket) && s.set(CURLOPT_OPENSOCKETDATA, &s);
  if (const char* file = trusted_certificate_file()) ok = ok && s.set(CURLOPT_CAINFO, file);
  return ok && s.fix_addresses();
}

bool HttpExchange::set_timeout(std::int64_t milliseconds) {
  auto& s = *state_;
  s.timeout = std::chrono::milliseconds(milliseconds);
  const long seconds = static_cast<long>((milliseconds + 999) / 1000);
  // Connecting, and any stretch without a byte moving, are bounded by the same value.
  return s.set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(milliseconds)) &&
         s.set(CURLOPT_LOW_SPEED_LIMIT, 1L) && s.set(CURLOPT_LOW_SPEED_TIME, seconds);
}

bool HttpExchange::connect(const std::string& transfer_url) {
  // Left empty when unreadable, no redirect target is the first origin.
  if (const auto origin = url_origin(transfer_url)) state_->first_origin = *origin;
  return state_->set(CURLOPT_URL, transfer_url.c_str());
}

bool HttpExchange::open_request(HttpMethod method) {
  auto& s = *state_;
  s.verb = verb_of(method);
  if (s.verb == "GET" || s.verb == "POST") return true;  // POST is chosen with its body
  if (s.verb == "HEAD") return s.set(CURLOPT_NOBODY, 1L);
  return s.set(CURLOPT_CUSTOMREQUEST, std::string(s.verb).c_str());
}

bool HttpExchange::set_server_credentials(const std::string& user, const std::string& password) {
  auto& s = *state_;
  s.user = user;
  s.password = password;
  return s.set(CURLOPT_HTTPAUTH, static_cast<unsigned long>(CURLAUTH_BASIC)) &&
         s.set(CURLOPT_USERNAME, user.c_str()) && s.set(CURLOPT_PASSWORD, password.c_str());
}

bool HttpExchange::set_proxy_credentials(const std::string& user, const std::string& password) {
  auto& s = *state_;
  return s.set(CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_BASIC)) &&
         s.set(CURLOPT_PROXYUSERNAME, user.c_str()) && s.set(CURLOPT_PROXYPASSWORD, password.c_str());
}

bool HttpExchange::set_cookie_engine(bool on) {
  // Without a file name libcurl keeps the cookies in memory, for this transfer's redirects only.
  return !on || state_->set(CURLOPT_COOKIEFILE, "");
}

bool HttpExchange::set_redirects(bool follow, bool to_other_origins) {
  state_->follows_redirects = follow;
  state_->keep_to_first_origin = !to_other_origins;
  return state_->set(CURLOPT_FOLLOWLOCATION, 0L);
}

void HttpExchange::limit_reply(std::optional<std::size_t> max_body_size,
                               std::optional<Clock::time_point> deadline) {
  state_->max_body_size = max_body_size;
  state_->deadline = deadline;
}

bool HttpExchange::add_headers(std::string_view block) {
  auto& s = *state_;
  auto append_to = [](curl_slist*& list, const std::string& entry) {
    curl_slist* grown = curl_slist_append(list, entry.c_str());
    if (grown) list = grown;
    return grown != nullptr;
  };
  auto append = [&](const std::string& entry, bool first_host_only = false) {
    return append_to(s.headers, entry) && (first_host_only || append_to(s.headers_elsewhere, entry));
  };
  std::size_t start = 0;
  while (start <= block.size()) {
    const auto end = std::min(block.find("\r\n", start), block.size());
    const std::string_view line = block.substr(start, end - start);
    start = end + 2;
    if (line.empty()) continue;  // a blank line carries no header
    if (!is_sendable_header_line(line)) return false;
    // libcurl drops "Name:" with a blank value; "Name;" is its way to send it empty.
    if (!append(has_blank_value(line) ? std::string(line.substr(0, line.find(':'))) + ";" : std::string(line),
                is_first_host_only(line)))
      return false;
  }
  for (const char* entry : suppressed_library_headers)
    if (!append(entry)) return false;
  return s.set(CURLOPT_HTTPHEADER, s.headers);
}

std::optional<HttpFailure> HttpExchange::send_and_receive(std::string_view body) {
  auto& s = *state_;
  // POST and PUT always announce their length, 0 included; other verbs only carry a body they are given.
  if (!body.empty() || s.verb == "POST" || s.verb == "PUT") {
    if (!s.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) ||
        !s.set(CURLOPT_POSTFIELDS, body.empty() ? "" : body.data()))
      return HttpFailure::send;
    s.has_body = true;
    if (s.verb == "GET" && !s.set(CURLOPT_CUSTOMREQUEST, "GET")) return HttpFailure::send;
  }
  if (curl_multi_add_handle(s.multi, s.easy) != CURLM_OK) return HttpFailure::send;
  const CURLcode result = s.run_to_end();
  curl_multi_remove_handle(s.multi, s.easy);
  s.failure = s.classify(result);
  if (s.failure) s.cause = s.failure_cause(result);
  return s.failure;
}

const std::string& HttpExchange::raw_headers() const { return state_->response.header_block(); }

text::Bytes HttpExchange::take_body() { return state_->response.take_body(); }

std::optional<IncompleteBody> HttpExchange::incomplete_body() const {
  const auto& s = *state_;
  if (s.failure != HttpFailure::read) return std::nullopt;
  IncompleteBody incomplete{s.response.body_size(), std::nullopt};
  curl_off_t announced = -1;
  curl_easy_getinfo(s.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  if (announced >= 0) incomplete.announced = static_cast<std::uint64_t>(announced);
  return incomplete;
}

TransferCause HttpExchange::cause() const { return state_->cause; }

const std::string& HttpExchange::refused_redirect() const { return state_->refused_target; }

}  // namespace quorvel::http
