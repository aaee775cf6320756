#include "core/link_batch.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "core/tracking_parameters.h"
#include "text/code_page.h"

namespace quorvel::core {
namespace {

constexpr std::chrono::milliseconds cancel_poll{50};

class LinkBatch {
 public:
  LinkBatch(const AddressSource& next_address, const BatchOptions& options,
            const std::function<void(const BatchLink&)>& on_link)
      : next_address_(next_address), options_(options), on_link_(on_link) {}

  // Reads every address before anything is sent, so that cancelling tells each place.
  void read_whole_source() {
    while (std::optional<std::string> given = next_address_()) add(std::move(*given));
    source_ended_ = true;
  }

  BatchSummary run() {
    const auto workers = static_cast<std::size_t>(std::clamp(options_.parallel, 1, most_parallel_requests));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < workers; ++i) threads.emplace_back([this] { work(); });
    for (std::thread& thread : threads) thread.join();
    // What cancelling left unsent is told too, so every place read is told once.
    const std::scoped_lock lock(mutex_);
    for (std::size_t u = 0; u < outcomes_.size(); ++u) {
      if (outcomes_[u]) continue;
      outcomes_[u].emplace();
      outcomes_[u]->given = addresses_[first_places_[u]];
      outcomes_[u]->sent = outcomes_[u]->given;
    }
    tell_ready();
    return summary_;
  }

 private:
  bool cancelled() const { return options_.cancelled && options_.cancelled(); }

  void work() {
    while (!cancelled()) {
      const std::optional<Unsent> next = next_to_send();
      if (!next) return;
      BatchLink link = shorten(next->address);
      const std::scoped_lock lock(mutex_);
      outcomes_[next->unique] = std::move(link);
      tell_ready();
    }
  }

  struct Unsent {
    std::size_t unique;
    std::string address;
  };

  // The first address not yet sent, read from the source when every one read
  // so far is taken; nothing once the source ended. One reader at a time, so
  // the places keep the source's order.
  std::optional<Unsent> next_to_send() {
    const std::scoped_lock reading(source_mutex_);
    for (;;) {
      {
        const std::scoped_lock lock(mutex_);
        if (next_unique_ < first_places_.size()) {
          const std::size_t unique = next_unique_++;
          return Unsent{unique, addresses_[first_places_[unique]]};
        }
      }
      if (source_ended_ || cancelled()) return std::nullopt;
      std::optional<std::string> given = next_address_();
      if (!given) {
        source_ended_ = true;
        return std::nullopt;
      }
      add(std::move(*given));
    }
  }

  void add(std::string given) {
    std::string sent = options_.strip_tracking ? without_tracking_parameters(given) : given;
    const std::scoped_lock lock(mutex_);
    const auto [found, added] = unique_by_sent_.try_emplace(std::move(sent), first_places_.size());
    if (added) {
      first_places_.push_back(addresses_.size());
      outcomes_.emplace_back();
    }
    unique_of_.push_back(found->second);
    addresses_.push_back(std::move(given));
    // A repeat of an address already answered is told at once.
    tell_ready();
  }

  // False when the batch was cancelled during the wait.
  bool wait(std::chrono::seconds asked) const {
    const auto until = std::chrono::steady_clock::now() + std::min(asked, longest_retry_wait);
    while (std::chrono::steady_clock::now() < until) {
      if (cancelled()) return false;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          cancel_poll, until - std::chrono::steady_clock::now()));
    }
    return !cancelled();
  }

  BatchLink shorten(const std::string& given) const {
    BatchLink link;
    link.given = given;
    link.sent = options_.strip_tracking ? without_tracking_parameters(given) : given;
    if (options_.refusal) link.refusal = options_.refusal(link.sent);
    if (!link.refusal.empty()) {
      link.state = LinkState::refused;
      return link;
    }
    link.generation = generate(options_.request, link.sent, options_.generation);
    if (!link.generation->has_short_link() && link.generation->retry_after &&
        wait(*link.generation->retry_after)) {
      link.generation = generate(options_.request, link.sent, options_.generation);
      link.asked_again = true;
    }
    if (!link.generation->has_short_link()) {
      link.state = LinkState::failed;
      return link;
    }
    if (options_.verify) link.check = check_link(link.generation->shown, link.sent, options_.link_requests);
    const bool elsewhere = link.check && link.check->verdict == LinkVerdict::leads_elsewhere;
    link.state = elsewhere ? LinkState::failed : LinkState::made;
    return link;
  }

  // Tells every place whose outcome is known, in order; holds mutex_.
  void tell_ready() {
    while (next_place_ < addresses_.size()) {
      const std::optional<BatchLink>& outcome = outcomes_[unique_of_[next_place_]];
      if (!outcome) return;
      BatchLink told = *outcome;
      told.index = next_place_;
      told.first_index = first_places_[unique_of_[next_place_]];
      told.given = addresses_[next_place_];
      count(told.state);
      on_link_(told);
      ++next_place_;
    }
  }

  void count(LinkState state) {
    if (state == LinkState::made) ++summary_.made;
    if (state == LinkState::failed || state == LinkState::refused) ++summary_.failed;
    if (state == LinkState::not_sent) ++summary_.not_sent;
  }

  const AddressSource& next_address_;
  const BatchOptions& options_;
  const std::function<void(const BatchLink&)>& on_link_;
  std::mutex source_mutex_;  // one reader of the source at a time
  bool source_ended_ = false;
  std::mutex mutex_;                       // what follows, and every call of on_link_
  std::vector<std::string> addresses_;     // per place: as given
  std::vector<std::size_t> unique_of_;     // per place: which unique address it is
  std::vector<std::size_t> first_places_;  // per unique address: its first place
  std::unordered_map<std::string, std::size_t> unique_by_sent_;
  std::size_t next_unique_ = 0;                     // the first unique address not yet taken
  std::vector<std::optional<BatchLink>> outcomes_;  // per unique address, once known
  std::size_t next_place_ = 0;
  BatchSummary summary_;
};

}  // namespace

std::string BatchLink::short_link() const {
  if (state != LinkState::made) return {};
  return text::gbk_to_utf8(generation->shown.view()).str();
}

std::string batch_size_refusal(std::size_t count) {
  if (count <= most_batch_addresses) return {};
  return "a batch holds at most " + std::to_string(most_batch_addresses) + " addresses, and this one has " +
         std::to_string(count) + "; nothing was sent";
}

BatchSummary run_link_batch(const std::vector<std::string>& addresses, const BatchOptions& options,
                            const std::function<void(const BatchLink&)>& on_link) {
  if (std::string refusal = batch_size_refusal(addresses.size()); !refusal.empty()) {
    BatchSummary summary;
    summary.refusal = std::move(refusal);
    return summary;
  }
  std::size_t next = 0;
  const AddressSource from_list = [&addresses, &next]() -> std::optional<std::string> {
    if (next == addresses.size()) return std::nullopt;
    return addresses[next++];
  };
  LinkBatch batch(from_list, options, on_link);
  batch.read_whole_source();
  return batch.run();
}

BatchSummary run_link_stream(const AddressSource& next_address, const BatchOptions& options,
                             const std::function<void(const BatchLink&)>& on_link) {
  return LinkBatch(next_address, options, on_link).run();
}

}  // namespace quorvel::core
