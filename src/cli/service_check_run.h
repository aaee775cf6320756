// quorvel-cli check: does each chosen service still work, and do its links
// lead where they should?
#pragma once

#include <string>
#include <vector>

#include "core/generation.h"
#include "core/link_answer.h"
#include "core/service_check.h"
#include "front/row_collector.h"
#include "front/standard_streams.h"

namespace quorvel::cli {

struct ServiceCheckRun {
  std::vector<const front::InterfaceEntry*> services;
  std::string address{core::default_test_address};  // UTF-8
  core::GenerationOptions generation;
  core::LinkRequestOptions link_requests;
  bool json = false;
};

// One line (or JSON object) per service; 0 when every service works and its
// link leads to the address.
int run_service_check(const ServiceCheckRun& run, front::StandardOutput& output,
                      front::StandardError& errors);

}  // namespace quorvel::cli
