#include "secret_library.h"

#include <dlfcn.h>

namespace quorvel::keyring {
namespace {

constexpr const char* library_file = "libsecret-1.so.0";

template <typename Function>
bool find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

SecretLibraryLoad open_library() {
  // Immediate binding, as a linked library has; never closed, as libsecret
  // keeps threads and GLib types alive until the process ends.
  void* handle = dlopen(library_file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return {nullptr, std::string(library_file) + " could not be opened"};
  static SecretLibrary library;
  // g_error_free comes from GLib, which libsecret's handle reaches.
  const bool complete = find(handle, "secret_schema_new", library.schema_new) &&
                        find(handle, "secret_password_lookup_sync", library.lookup_sync) &&
                        find(handle, "secret_password_store_sync", library.store_sync) &&
                        find(handle, "secret_password_clear_sync", library.clear_sync) &&
                        find(handle, "secret_password_free", library.password_free) &&
                        find(handle, "g_error_free", library.error_free);
  if (!complete) return {nullptr, std::string(library_file) + " lacks a function the keyring calls"};
  return {&library, {}};
}

}  // namespace

const SecretLibraryLoad& secret_library() {
  static const SecretLibraryLoad load = open_library();
  return load;
}

}  // namespace quorvel::keyring
