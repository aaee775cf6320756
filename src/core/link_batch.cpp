#include "core/link_batch.h"

#include <algorithm>
#include <atomic>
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
  LinkBatch(const std::vector<std::string>& addresses, const BatchOptions& options,
            const std::function<void(const BatchLink&)>& on_link)
      : addresses_(addresses), options_(options), on_link_(on_link) {
    std::unordered_map<std::string, std::size_t> unique_by_sent;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
      std::string sent = options.strip_tracking ? without_tracking_parameters(addresses[i]) : addresses[i];
      const auto [found, added] = unique_by_sent.try_emplace(std::move(sent), first_places_.size());
      if (added) first_places_.push_back(i);
      unique_of_.push_back(found->second);
    }
    outcomes_.resize(first_places_.size());
  }

  BatchSummary run() {
    const auto workers = static_cast<std::size_t>(std::clamp(options_.parallel, 1, most_parallel_requests));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::min(workers, first_places_.size()); ++i)
      threads.emplace_back([this] { work(); });
    for (std::thread& thread : threads) thread.join();
    // What cancelling left unsent is told too, so every place is told once.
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
      const std::size_t unique = next_unique_++;
      if (unique >= first_places_.size()) return;
      BatchLink link = shorten(addresses_[first_places_[unique]]);
      const std::scoped_lock lock(mutex_);
      outcomes_[unique] = std::move(link);
      tell_ready();
    }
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
    if (options_.verify) link.check = check_link(*link.generation, link.sent, options_.link_requests);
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

  const std::vector<std::string>& addresses_;
  const BatchOptions& options_;
  const std::function<void(const BatchLink&)>& on_link_;
  std::vector<std::size_t> unique_of_;     // per place: which unique address it is
  std::vector<std::size_t> first_places_;  // per unique address: its first place
  std::atomic<std::size_t> next_unique_{0};
  std::mutex mutex_;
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
  return LinkBatch(addresses, options, on_link).run();
}

}  // namespace quorvel::core
