// Many addresses through one service: several requests at a time, each link
// made and checked as a single generation is, the results told in the order
// the addresses were given.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/generation.h"
#include "core/link_answer.h"
#include "core/link_check.h"

namespace quorvel::core {

inline constexpr std::size_t most_batch_addresses = 10'000;
inline constexpr int default_parallel_requests = 4;
inline constexpr int most_parallel_requests = 16;
// A busy service's Retry-After is waited for up to this long, then asked once more.
inline constexpr std::chrono::seconds longest_retry_wait{60};

struct BatchOptions {
  RequestDescription request;
  GenerationOptions generation;  // its address_form says how the addresses are held
  bool verify = true;            // check each new link; one that leads elsewhere is no link made
  LinkRequestOptions link_requests;
  bool strip_tracking = false;  // send each address without its tracking parameters
  // Requests open at once, 1 to 16: every request of the batch is one of them,
  // so no host ever has more open than this.
  int parallel = default_parallel_requests;
  // Why an address must not be sent (text the front end shows), or "" to send it.
  std::function<std::string(std::string_view address)> refusal;
  // Asked before each request and while waiting for a busy service: true
  // sends nothing more; requests already open finish or time out.
  std::function<bool()> cancelled;
};

enum class LinkState {
  made,      // a short link, not found leading elsewhere
  failed,    // sent, and no usable short link came back
  refused,   // never sent: `refusal` says why
  not_sent,  // never sent: the batch was cancelled first
};

struct BatchLink {
  std::size_t index = 0;        // its place in the list given
  std::size_t first_index = 0;  // the place of the first occurrence of the same address
  std::string given;            // as given
  std::string sent;             // as sent and kept in the history (tracking parameters removed when asked)
  LinkState state = LinkState::not_sent;
  std::optional<Generation> generation;  // absent when nothing was sent
  std::optional<LinkCheck> check;        // absent when the link was not checked
  std::string refusal;
  bool asked_again = false;  // the service was busy and asked a second time

  bool is_repeat() const { return first_index != index; }
  // The short link in UTF-8; "" unless made.
  std::string short_link() const;
};

struct BatchSummary {
  std::size_t made = 0;
  std::size_t failed = 0;  // failed or refused
  std::size_t not_sent = 0;
  std::string refusal;  // the whole batch was refused before anything was sent (too many addresses)
};

// Why a batch of this many addresses is refused, or "".
std::string batch_size_refusal(std::size_t count);

// Tells each address's outcome to `on_link` in the order given, one call at a
// time, from the batch's own threads; returns once every request has ended.
// An address given more than once is sent once and told at each place.
BatchSummary run_link_batch(const std::vector<std::string>& addresses, const BatchOptions& options,
                            const std::function<void(const BatchLink&)>& on_link);

// The next address as it comes (a line of standard input); nothing at the end.
using AddressSource = std::function<std::optional<std::string>()>;

// The same for addresses that come one at a time, with no count known ahead:
// each is sent as soon as it is read and a request is free, so a link is told
// before the source ends. The source is asked from the batch's threads, one
// call at a time, and must end by itself when the run is cancelled.
BatchSummary run_link_stream(const AddressSource& next_address, const BatchOptions& options,
                             const std::function<void(const BatchLink&)>& on_link);

}  // namespace quorvel::core
