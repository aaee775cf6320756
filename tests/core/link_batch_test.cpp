// The batch against loopback stand-ins: slow ones, busy ones, failing ones,
// and one that counts how many requests it holds open at once.
#include "core/link_batch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/retry_after.h"
#include "core/text_shortening.h"
#include "support/loopback_server.h"
#include "support/percent_decoding.h"

namespace quorvel::core {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::percent_decoded;
using testing::RecordedRequest;
using testing::ScriptedReply;

// As a service sends it: bytes beyond ASCII escaped.
std::string as_location(std::string_view address) {
  // Plain ASCII passes through unchanged, so a % already in the address is not escaped a second
  // time. 中 is the bytes E4 B8 AD and leaves as %E4%B8%AD.
  std::string out;
  for (const char c : address) {
    // char may be signed, and then a byte such as E4 would be negative: it would pass for ASCII
    // below and make a negative index into the digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += '%';
      // The high four bits come first: E4 >> 4 is 14, the digit E, and E4 & 15 is 4.
      out += "0123456789ABCDEF"[byte >> 4];
      out += "0123456789ABCDEF"[byte & 15];
    }
  }
  return out;
}

// GET /s?u=ADDRESS answers {"shorturl":"BASE/go?u=ADDRESS"}, 300 ms later
// when the address holds "slow"; /go redirects to the address. `busy`
// answers the Nth shortening request (from 1) in its place when it returns a
// reply. Every request is counted while it is open.
class StandIn {
 public:
  using Busy = std::function<std::optional<std::string>(int number)>;
  // The handler captures `this` and runs on the server's side while a test reads the counts, so
  // what both touch is either atomic or guarded by mutex_.
  explicit StandIn(std::chrono::milliseconds delay = 0ms, Busy busy = {})
      : server_([this, delay, busy = std::move(busy)](const RecordedRequest& request) {
          const int open = ++open_;
          // Raises the maximum without a lock. A failed exchange reloads `most` with the current
          // value, so the loop ends either when this count is stored or when another request has
          // already recorded one at least as high.
          for (int most = most_open_; open > most && !most_open_.compare_exchange_weak(most, open);) {
          }
          ScriptedReply reply = answer(request, delay, busy);
          // Counted down before the reply goes out. A client can only start its next request after
          // it has this reply, so the two never overlap in the count and the maximum cannot exceed
          // what the client really had open.
          --open_;
          return reply;
        }) {}

  std::string api_path() const { return server_.base_url() + "/s?u="; }
  int most_open() const { return most_open_; }
  // Returns a copy made under the lock, since requests may still be adding to the list while a
  // test looks at it.
  std::vector<std::string> shortened() const {
    const std::scoped_lock lock(mutex_);
    return shortened_;
  }
  // The shortening requests in the order their answers were sent.
  std::vector<std::string> answered() const {
    const std::scoped_lock lock(mutex_);
    return answered_;
  }

 private:
  // A /go request returns before anything is recorded, so the checks of finished links show up in
  // most_open() but not in shortened() or answered().
  ScriptedReply answer(const RecordedRequest& request, std::chrono::milliseconds delay, const Busy& busy) {
    const std::string_view target = request.target;
    if (target.starts_with("/go?u="))
      return {testing::http_reply(301, "Moved", "",
                                  "Location: " + as_location(percent_decoded(target.substr(6))) + "\r\n")};
    // "/s?u=" is five characters long, so what follows is the address, still escaped.
    const std::string address = percent_decoded(target.substr(5));
    int number = 0;
    {
      const std::scoped_lock lock(mutex_);
      shortened_.push_back(address);
      // The number is taken under the same lock as the insertion, so two requests arriving
      // together get different numbers and `busy` can rely on each one coming once.
      number = static_cast<int>(shortened_.size());
    }
    // The sleep happens with the lock released. Holding it would make other requests queue behind
    // a slow one, and none could be answered before it.
    std::this_thread::sleep_for(address.find("slow") != std::string::npos ? delay + 300ms : delay);
    {
      const std::scoped_lock lock(mutex_);
      answered_.push_back(address);
    }
    // Asked only after the request is in both lists, so a busy or failing answer counts as a
    // request too. Tests use this to count repeated attempts.
    if (busy) {
      if (std::optional<std::string> reply = busy(number)) return {*reply};
    }
    // The short link carries the long address in its own query, escaped as it arrived. /go can
    // therefore redirect from the link alone, with no table of links made so far.
    return {testing::http_reply(
        200, "OK",
        R"({"shorturl":")" + server_.base_url() + "/go?u=" + std::string(target.substr(5)) + "\"}")};
  }

  std::atomic<int> open_{0};
  std::atomic<int> most_open_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> shortened_;
  std::vector<std::string> answered_;
  testing::LoopbackServer server_;  // last: stopped before what its handler uses
};

// Verification is left at its default, which checks each link made, so a test that wants only the
// shortening requests turns `verify` off itself.
BatchOptions options_for(const StandIn& service, int parallel = 4) {
  BatchOptions options;
  options.request = {"GET", "$Url$", service.api_path(), "UTF-8"};
  options.generation.address_form = AddressForm::utf8;
  options.parallel = parallel;
  return options;
}

// Gathers the links in the order the batch tells them. The summary is copied out only for a caller
// that passes a place for it.
std::vector<BatchLink> run(const std::vector<std::string>& addresses, const BatchOptions& options,
                           BatchSummary* summary = nullptr) {
  std::vector<BatchLink> told;
  const BatchSummary result =
      run_link_batch(addresses, options, [&](const BatchLink& link) { told.push_back(link); });
  if (summary) *summary = result;
  return told;
}

// Addresses that differ in their last number, so none is taken for a repeat: a count of 3 ends in
// 0, 1 and 2.
std::vector<std::string> numbered(int count, std::string_view stem = "https://example.com/") {
  std::vector<std::string> addresses;
  for (int i = 0; i < count; ++i) addresses.push_back(std::string(stem) + std::to_string(i));
  return addresses;
}

// With four requests at once, the first four addresses go out together and two of them take 300
// ms. The fifth takes the place of a quick one and is answered while the first is still waiting,
// yet it is told last.
TEST(LinkBatch, ToldInTheOrderGivenWhateverOrderTheyFinishAndEachChecked) {
  StandIn service;
  const std::vector<std::string> addresses = {"https://a.com/slow", "https://b.com/中", "https://c.com/",
                                              "https://d.com/slow", "https://e.com/"};
  BatchSummary summary;
  const std::vector<BatchLink> told = run(addresses, options_for(service), &summary);

  ASSERT_EQ(told.size(), addresses.size());
  for (std::size_t i = 0; i < told.size(); ++i) {
    SCOPED_TRACE(addresses[i]);
    EXPECT_EQ(told[i].index, i);
    EXPECT_EQ(told[i].given, addresses[i]);
    EXPECT_EQ(told[i].state, LinkState::made);
    EXPECT_THAT(told[i].short_link(), HasSubstr("/go?u="));
    // Stops the test when there is no check, because the next line reads through the optional.
    ASSERT_TRUE(told[i].check);
    EXPECT_EQ(told[i].check->verdict, LinkVerdict::matches);
  }
  EXPECT_EQ(summary.made, 5u);
  // The slow first address did not hold the others back: the last one given was answered before it.
  const std::vector<std::string> answered = service.answered();
  // An address that was never answered gets the position past the end, so the comparison below
  // fails if the last address is missing.
  const auto position = [&answered](const std::string& address) {
    return std::find(answered.begin(), answered.end(), address) - answered.begin();
  };
  EXPECT_LT(position(addresses[4]), position(addresses[0]));
}

// Nine requests of 60 ms give the batch time to fill its limit. Comparing for equality shows both
// that the limit holds and that it is used: with 3, a batch sending one at a time would fail as
// well.
TEST(LinkBatch, NeverMoreRequestsOpenThanAsked) {
  for (const int parallel : {1, 3}) {
    SCOPED_TRACE(parallel);
    StandIn service(60ms);
    run(numbered(9), options_for(service, parallel));
    EXPECT_EQ(service.most_open(), parallel);
  }
}

// The fourth address has index 3 and points to index 0, the first place it was given, not to the
// nearer repeat at index 2. The requests are compared in no fixed order since two may be open
// together.
TEST(LinkBatch, AddressGivenTwiceIsSentOnceAndToldAtEachPlace) {
  StandIn service;
  BatchOptions options = options_for(service);
  options.verify = false;
  const std::vector<BatchLink> told =
      run({"https://a.com/", "https://b.com/", "https://a.com/", "https://a.com/"}, options);
  EXPECT_THAT(service.shortened(), ::testing::UnorderedElementsAre("https://a.com/", "https://b.com/"));
  ASSERT_EQ(told.size(), 4u);
  EXPECT_FALSE(told[0].is_repeat());
  EXPECT_TRUE(told[2].is_repeat());
  EXPECT_EQ(told[3].first_index, 0u);
  EXPECT_EQ(told[3].short_link(), told[0].short_link());
}

// The source below waits for the first link, so a batch that read to the end
// before sending would never finish.
TEST(LinkStream, EachAddressIsSentAsItComesAndARepeatIsToldFromTheFirst) {
  // The same mutex guards `told` and `next`, because the source and the callback may run on
  // different threads.
  StandIn service;
  std::mutex mutex;
  std::condition_variable first_told;
  std::vector<BatchLink> told;
  const std::vector<std::string> lines{"https://a.com/", "https://b.com/", "https://a.com/"};
  std::size_t next = 0;
  const AddressSource source = [&]() -> std::optional<std::string> {
    std::unique_lock lock(mutex);
    // Before handing out the second address, the source waits until the first link is told. The
    // wait releases the mutex so that the callback can add it, and the condition is tested first,
    // so a link told earlier is not missed. This also fixes the order of the two requests.
    if (next == 1) first_told.wait(lock, [&] { return !told.empty(); });
    if (next == lines.size()) return std::nullopt;
    return lines[next++];
  };
  BatchOptions options = options_for(service);
  options.verify = false;
  run_link_stream(source, options, [&](const BatchLink& link) {
    const std::scoped_lock lock(mutex);
    told.push_back(link);
    first_told.notify_all();
  });
  EXPECT_THAT(service.shortened(), ElementsAre("https://a.com/", "https://b.com/"));
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[2].first_index, 0u);
  EXPECT_EQ(told[2].short_link(), told[0].short_link());
}

std::string busy_reply(int status, std::string_view wait) {
  return testing::http_reply(status, status == 429 ? "Too Many Requests" : "Unavailable", "{}",
                             "Retry-After: " + std::string(wait) + "\r\n");
}

// Three services: one busy once, which succeeds on the second request; one busy each time, which
// is given up after two; and one answering 500, which gets a single request although it sends
// Retry-After as well.
TEST(LinkBatch, BusyServiceIsWaitedForAndAskedOnceMore) {
  StandIn once(0ms, [](int number) -> std::optional<std::string> {
    if (number == 1) return busy_reply(429, "1");
    return std::nullopt;
  });
  // Only a lower bound is checked, the one second the service asked for. An upper bound would
  // depend on the speed of the machine.
  const auto start = std::chrono::steady_clock::now();
  std::vector<BatchLink> told = run({"https://a.com/"}, options_for(once));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].state, LinkState::made);
  EXPECT_TRUE(told[0].asked_again);

  StandIn always(0ms, [](int) -> std::optional<std::string> { return busy_reply(503, "0"); });
  told = run({"https://a.com/"}, options_for(always));
  EXPECT_EQ(told[0].state, LinkState::failed);
  EXPECT_EQ(always.shortened().size(), 2u);

  StandIn failing(0ms, [](int) -> std::optional<std::string> {
    return testing::http_reply(500, "Error", "{}", "Retry-After: 0\r\n");
  });
  told = run({"https://a.com/"}, options_for(failing));
  EXPECT_EQ(told[0].state, LinkState::failed);
  EXPECT_EQ(failing.shortened().size(), 1u);
}

// The service fails requests 3, 6 and 9 by arrival. Several are open at once, so which links those
// are can change from run to run, and the test compares counts instead of naming links.
TEST(LinkBatch, FailuresAreNotRetriedAndTheirLinksStayInTheText) {
  StandIn service(0ms, [](int number) -> std::optional<std::string> {
    if (number % 3 == 0) return testing::http_reply(500, "Internal Server Error", "{}");
    return std::nullopt;
  });
  std::string text = "开始";
  for (int i = 0; i < 9; ++i)
    text += "链接" + std::to_string(i) + "：https://example.com/" + std::to_string(i) + "，";
  const ShortenedText shortened = shorten_links_in_text(text, options_for(service));

  EXPECT_EQ(service.shortened().size(), 9u);
  EXPECT_EQ(shortened.summary.made, 6u);
  EXPECT_EQ(shortened.summary.failed, 3u);
  std::size_t kept = 0;
  for (int i = 0; i < 9; ++i) {
    // Searching with the full-width comma attached shows that a failed link stayed in place
    // together with the mark after it.
    const std::string link = "https://example.com/" + std::to_string(i) + "，";
    if (shortened.text.find(link) != std::string::npos) ++kept;
  }
  EXPECT_EQ(kept, 3u);
  EXPECT_TRUE(shortened.text.starts_with("开始链接0："));
  EXPECT_TRUE(shortened.text.ends_with("，"));
}

// A request is recorded before its 150 ms sleep, so the condition turns true while the first two
// are still open. All eight addresses are told even so, six of them as not sent.
TEST(LinkBatch, CancellingKeepsWhatFinishedAndSendsNothingMore) {
  StandIn service(150ms);
  BatchOptions options = options_for(service, 2);
  // Cancelled once two requests are out: both finish, the rest are never sent.
  options.cancelled = [&service] { return service.shortened().size() >= 2; };
  BatchSummary summary;
  const std::vector<BatchLink> told = run(numbered(8), options, &summary);
  EXPECT_EQ(service.shortened().size(), 2u);
  ASSERT_EQ(told.size(), 8u);
  EXPECT_EQ(summary.made, 2u);
  EXPECT_EQ(summary.not_sent, 6u);
  EXPECT_EQ(told[0].state, LinkState::made);
  EXPECT_EQ(told[7].state, LinkState::not_sent);
  EXPECT_EQ(told[7].given, "https://example.com/7");
}

// One address over the limit refuses the whole batch, with no link told and the reason in the
// summary. Exactly 10000 still passes, as the last line shows.
TEST(LinkBatch, TooManyAddressesAreRefusedBeforeAnythingIsSent) {
  StandIn service;
  BatchSummary summary;
  const std::vector<BatchLink> told = run(numbered(10'001), options_for(service), &summary);
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(service.shortened().empty());
  EXPECT_EQ(summary.refusal,
            "a batch holds at most 10000 addresses, and this one has 10001; nothing was sent");
  EXPECT_EQ(batch_size_refusal(10'000), "");
}

TEST(LinkBatch, TrackingParametersLeaveBeforeSendingAndTheCheckComparesWithWhatWasSent) {
  StandIn service;
  BatchOptions options = options_for(service);
  options.strip_tracking = true;
  options.refusal = [](std::string_view address) -> std::string {
    return address.find("refuse") != std::string_view::npos ? "refused here" : "";
  };
  const std::vector<BatchLink> told =
      run({"https://a.com/x?utm_source=n&id=1", "https://a.com/x?id=1&fbclid=2", "https://a.com/refuse"},
          options);
  EXPECT_THAT(service.shortened(), ElementsAre("https://a.com/x?id=1"));
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[0].sent, "https://a.com/x?id=1");
  EXPECT_EQ(told[0].check->verdict, LinkVerdict::matches);
  EXPECT_TRUE(told[1].is_repeat());
  EXPECT_EQ(told[1].given, "https://a.com/x?id=1&fbclid=2");
  EXPECT_EQ(told[2].state, LinkState::refused);
  EXPECT_EQ(told[2].refusal, "refused here");
}

TEST(RetryAfter, SecondsOrADateOnlyFromABusyService) {
  // A fixed present makes the date cases exact: 08:49:47 is 10 seconds later, and 08:00:00 has
  // passed, which gives 0 rather than a negative wait. Words and negative numbers give no wait at
  // all.
  const std::time_t now = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT
  const std::tuple<int, const char*, std::optional<std::chrono::seconds>> cases[] = {
      {429, "HTTP/1.1 429 x\r\nRetry-After: 7\r\n\r\n", 7s},
      {503, "HTTP/1.1 503 x\r\nretry-after:  120 \r\n\r\n", 120s},
      {503, "HTTP/1.1 503 x\r\nRetry-After: Sun, 06 Nov 1994 08:49:47 GMT\r\n\r\n", 10s},
      {503, "HTTP/1.1 503 x\r\nRetry-After: Sun, 06 Nov 1994 08:00:00 GMT\r\n\r\n", 0s},
      {429, "HTTP/1.1 429 x\r\n\r\n", std::nullopt},
      {429, "HTTP/1.1 429 x\r\nRetry-After: soon\r\n\r\n", std::nullopt},
      {429, "HTTP/1.1 429 x\r\nRetry-After: -3\r\n\r\n", std::nullopt},
      {500, "HTTP/1.1 500 x\r\nRetry-After: 7\r\n\r\n", std::nullopt},
  };
  for (const auto& [status, headers, expected] : cases)
    EXPECT_EQ(retry_after(status, headers, now), expected) << headers;
}

}  // namespace
}  // namespace quorvel::core
