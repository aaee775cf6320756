// Which certificates a TLS transfer trusts.
#pragma once

namespace quorvel::http {

// A PEM file to trust instead of the system store; nullptr for the system
// store, which is what the program always uses. Defined alone in its own file,
// so a test program can link a definition of its own in its place.
const char* trusted_certificate_file();

}  // namespace quorvel::http
