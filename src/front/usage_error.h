// A request a front end cannot carry out as asked: a flag, a setting or a
// service's name that does not fit, in one line.
#pragma once

#include <string>

namespace quorvel::front {

struct UsageError {
  std::string message;  // one line, without the program name
};

}  // namespace quorvel::front
