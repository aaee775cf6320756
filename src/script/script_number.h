// Numbers written the way a script writes them: every number is a double.
#pragma once

#include <string>

namespace quorvel::script {

// The shortest digits that read back as the same double, laid out as a script's
// number-to-string conversion does: plain digits for magnitudes from 1e-6 up to
// below 1e21 (1e17 gives 100000000000000000), exponent form outside that range
// (1e+21, 1.5e-7); -0 gives "0", and "NaN", "Infinity", "-Infinity".
std::string script_number_text(double number);

}  // namespace quorvel::script
