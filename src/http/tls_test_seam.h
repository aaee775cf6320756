// Internal, for tests only: not an option any caller of http_request can set.
#pragma once

#include <string>

namespace quorvel::http {

// Later transfers trust only the certificates in this PEM file instead of the
// system store; "" restores the system store.
void trust_only_ca_file_for_tests(std::string pem_path);

}  // namespace quorvel::http
