// libsecret and the GLib, GIO and libgcrypt stack under it (ten libraries)
// cost every start of either program several milliseconds when linked, yet
// only a key of a user's own service needs them. So the keyring opens
// libsecret at its first use and calls it through these pointers; no symbol of
// libsecret or GLib is defined here, so the GLib that Qt links stays its own.
#pragma once

#include <libsecret/secret.h>

#include <string>

namespace quorvel::keyring {

struct SecretLibrary {
  decltype(&secret_schema_new) schema_new = nullptr;
  decltype(&secret_password_lookup_sync) lookup_sync = nullptr;
  decltype(&secret_password_store_sync) store_sync = nullptr;
  decltype(&secret_password_clear_sync) clear_sync = nullptr;
  decltype(&secret_password_free) password_free = nullptr;
  decltype(&g_error_free) error_free = nullptr;
};

struct SecretLibraryLoad {
  const SecretLibrary* library = nullptr;  // null when libsecret could not be opened
  std::string error;                       // why, in English, when it could not
};

// Opened once for the process; safe to call from any thread.
const SecretLibraryLoad& secret_library();

}  // namespace quorvel::keyring
