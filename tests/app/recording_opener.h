// A LinkOpener that only remembers what it was asked to open.
#pragma once

#include <string>
#include <vector>

#include "app/short_link_opening.h"

namespace quorvel::testing {

class RecordingOpener final : public app::LinkOpener {
 public:
  void open(std::string_view address) override { opened.emplace_back(address); }
  std::vector<std::string> opened;
};

}  // namespace quorvel::testing
