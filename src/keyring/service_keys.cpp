/*
 * Reads, stores and removes keys through libsecret's blocking calls. Each operation first asks
 * secret_library for the function table and returns its load error when there is none. Otherwise
 * it passes the shared schema and the service's name as the lookup attribute, so all three address
 * the same item. A CallError collects what the call reports and turns it into the returned text.
 */
#include "keyring/service_keys.h"

#include <memory>

#include "internal/secret_library.h"

namespace quorvel::keyring {
namespace {

constexpr const char* service_attribute = "service";
constexpr const char* unreachable_prefix = "the desktop keyring (Secret Service) cannot be used";

const SecretSchema* key_schema(const SecretLibrary& secret) {
  // Built once and kept for the process: libsecret holds on to it between calls.
  static SecretSchema* const schema =
      secret.schema_new("org.quorvel.Quorvel.ServiceKey", SECRET_SCHEMA_NONE, service_attribute,
                        SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
  return schema;
}

// Frees the error a call left, keeping its message.
class CallError {
 public:
  // One object serves one call, as GLib wants the error pointer null on entry. The table is held
  // by reference and must outlive the object.
  explicit CallError(const SecretLibrary& secret) : secret_(secret) {}
  ~CallError() {
    if (error_) secret_.error_free(error_);
  }
  CallError(const CallError&) = delete;
  CallError& operator=(const CallError&) = delete;

  GError** out() { return &error_; }
  bool raised() const { return error_ != nullptr; }
  std::string text() const {
    std::string text = unreachable_prefix;
    if (error_ && error_->message) text += std::string(": ") + error_->message;
    return text;
  }

 private:
  const SecretLibrary& secret_;
  GError* error_ = nullptr;
};

// For use only after secret_library gave no table, since its error is empty otherwise. Example:
// "the desktop keyring (Secret Service) cannot be used: libsecret-1.so.0 could not be opened".
std::string not_loaded_text() { return std::string(unreachable_prefix) + ": " + secret_library().error; }

}  // namespace

KeyReading read_service_key(std::string_view service) {
  const SecretLibrary* secret = secret_library().library;
  if (!secret) return {KeyState::unreachable, {}, not_loaded_text()};
  // A string_view need not end in a null character, which the C call relies on.
  const std::string name(service);
  CallError error(*secret);
  gchar* found = secret->lookup_sync(key_schema(*secret), nullptr, error.out(), service_attribute,
                                     name.c_str(), nullptr);
  // The text is libsecret's to free, so its own function is the deleter; unique_ptr skips it for
  // null.
  const std::unique_ptr<gchar, decltype(secret->password_free)> password(found, secret->password_free);
  // Tested before the null check: the lookup returns null both on failure and when no item
  // matches, and only the error tells them apart.
  if (error.raised()) return {KeyState::unreachable, {}, error.text()};
  if (!password) return {KeyState::absent, {}, {}};
  return {KeyState::found, password.get(), {}};
}

KeyChange store_service_key(std::string_view service, std::string_view key) {
  const SecretLibrary* secret = secret_library().library;
  if (!secret) return {false, not_loaded_text()};
  const std::string name(service);
  const std::string secret_text(key);
  const std::string label = "Quorvel: key of the service " + name;
  CallError error(*secret);
  // The label is only for display; the attribute identifies the item, so storing again under the
  // same service replaces its key. The last nullptr ends the attribute list.
  const gboolean stored =
      secret->store_sync(key_schema(*secret), SECRET_COLLECTION_DEFAULT, label.c_str(), secret_text.c_str(),
                         nullptr, error.out(), service_attribute, name.c_str(), nullptr);
  if (!stored || error.raised()) return {false, error.text()};
  return {true, {}};
}

KeyChange remove_service_key(std::string_view service) {
  const SecretLibrary* secret = secret_library().library;
  if (!secret) return {false, not_loaded_text()};
  const std::string name(service);
  CallError error(*secret);
  // The result is ignored because false without an error means that nothing matched, which counts
  // as done.
  secret->clear_sync(key_schema(*secret), nullptr, error.out(), service_attribute, name.c_str(), nullptr);
  if (error.raised()) return {false, error.text()};
  return {true, {}};
}

}  // namespace quorvel::keyring
