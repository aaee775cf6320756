/*
 * Gives a null path, which selects the system certificate store.
 */
#include "http/trusted_certificates.h"

namespace quorvel::http {

const char* trusted_certificate_file() { return nullptr; }

}  // namespace quorvel::http
