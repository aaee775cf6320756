// quorvel-cli expand: where each link leads, one redirect at a time.
#pragma once

#include <string>
#include <vector>

#include "core/link_answer.h"
#include "front/standard_streams.h"

namespace quorvel::cli {

struct ExpandRun {
  std::vector<std::string> links;  // UTF-8, as given
  int max_hops = 10;
  core::LinkRequestOptions requests;
  bool json = false;
};

// One line per hop (or one JSON object per link), how a chain that ends
// without an answer ended on standard error; 0 when every chain ends in an answer.
int run_expand(const ExpandRun& run, front::StandardOutput& output, front::StandardError& errors);

}  // namespace quorvel::cli
