// Setting the test process's environment variables, on any platform.
#pragma once

#include <string>

namespace quorvel::http {

void set_environment(const std::string& name, const std::string& value);
void unset_environment(const std::string& name);

}  // namespace quorvel::http
