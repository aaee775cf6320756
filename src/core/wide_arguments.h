// The arguments Windows hands to wmain (UTF-16, so Chinese ones arrive whole
// whatever the code page), as the UTF-8 the rest of the program speaks.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace quorvel::core {

class WideArguments final {
 public:
  // argv as wmain has it; the program's name is left out.
  WideArguments(int argc, const wchar_t* const* argv);
  WideArguments(const WideArguments&) = delete;
  WideArguments& operator=(const WideArguments&) = delete;

  std::span<const char* const> utf8() const { return pointers_; }

 private:
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
};

}  // namespace quorvel::core
