// Where a link leads: its redirects followed one request at a time, each hop
// seen before the next is asked, so nothing is fetched that should not be.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/key_mask.h"
#include "core/link_answer.h"

namespace quorvel::core {

struct LinkHop {
  std::string address;  // what was asked, UTF-8
  LinkAnswer answer;
  std::string next;  // the Location resolved against `address`; "" when the chain ends here
};

enum class HopsEnd {
  answer,     // the last hop answered with no redirect: the chain's end
  failed,     // the last request failed
  loop,       // the last hop leads back to an address already asked
  not_web,    // the last hop leads to an address that is not http or https; never fetched
  no_target,  // a redirect without a readable Location
  too_many,   // still redirecting after the allowed number of hops
};

struct LinkHops {
  std::vector<LinkHop> hops;
  HopsEnd end = HopsEnd::failed;
  std::string final_address;  // the address the chain ends at (UTF-8); "" unless it ends in an answer
};

inline constexpr int default_max_hops = 10;

// `link` in UTF-8 or GBK; at most `max_hops` requests. The keys of `mask`, in
// any form, are hidden from every hop told, never from what is asked.
LinkHops follow_link(std::string_view link, int max_hops = default_max_hops,
                     const LinkRequestOptions& options = {}, const KeyMask& mask = {});

// The hop's outcome in a few English words, for the command line.
std::string describe_end(HopsEnd end);

}  // namespace quorvel::core
