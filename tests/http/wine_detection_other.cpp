/*
 * Always answers false, so no case is skipped for Wine.
 */
#include "wine_faults.h"

namespace quorvel::http {

bool running_under_wine() { return false; }

}  // namespace quorvel::http
