#include <cstdlib>

#include "process_environment.h"

namespace quorvel::http {

void set_environment(const std::string& name, const std::string& value) {
  _putenv_s(name.c_str(), value.c_str());
}

// An empty value removes the variable.
void unset_environment(const std::string& name) { _putenv_s(name.c_str(), ""); }

}  // namespace quorvel::http
