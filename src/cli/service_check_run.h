// quorvel-cli check: does each chosen service still work, and do its links
// lead where they should?
#pragma once

#include <string>
#include <vector>

#include "cli/row_collector.h"
#include "cli/standard_streams.h"
#include "core/generation.h"
#include "core/link_answer.h"
#include "core/service_check.h"

namespace quorvel::cli {

struct ServiceCheckRun {
  std::vector<const InterfaceEntry*> services;
  std::string address{core::default_test_address};  // UTF-8
  core::GenerationOptions generation;
  core::LinkRequestOptions link_requests;
  bool json = false;
};

// One line (or JSON object) per service; 0 when every service works and its
// link leads to the address.
int run_service_check(const ServiceCheckRun& run, StandardOutput& output, StandardError& errors);

}  // namespace quorvel::cli
