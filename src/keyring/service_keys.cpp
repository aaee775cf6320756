#include "keyring/service_keys.h"

#include <libsecret/secret.h>

#include <memory>

namespace quorvel::keyring {
namespace {

constexpr const char* service_attribute = "service";

const SecretSchema* key_schema() {
  // Built once and kept for the process: libsecret holds on to it between calls.
  static SecretSchema* const schema =
      secret_schema_new("org.quorvel.Quorvel.ServiceKey", SECRET_SCHEMA_NONE, service_attribute,
                        SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
  return schema;
}

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHolder = std::unique_ptr<GError, ErrorFree>;

struct PasswordFree {
  void operator()(gchar* password) const { secret_password_free(password); }
};

std::string unreachable_text(const GError* error) {
  std::string text = "the desktop keyring (Secret Service) cannot be used";
  if (error && error->message) text += std::string(": ") + error->message;
  return text;
}

}  // namespace

KeyReading read_service_key(std::string_view service) {
  const std::string name(service);
  GError* raw_error = nullptr;
  std::unique_ptr<gchar, PasswordFree> password(secret_password_lookup_sync(
      key_schema(), nullptr, &raw_error, service_attribute, name.c_str(), nullptr));
  const ErrorHolder error(raw_error);
  if (error) return {KeyState::unreachable, {}, unreachable_text(error.get())};
  if (!password) return {KeyState::absent, {}, {}};
  return {KeyState::found, password.get(), {}};
}

KeyChange store_service_key(std::string_view service, std::string_view key) {
  const std::string name(service);
  const std::string secret(key);
  const std::string label = "Quorvel: key of the service " + name;
  GError* raw_error = nullptr;
  const gboolean stored =
      secret_password_store_sync(key_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                 nullptr, &raw_error, service_attribute, name.c_str(), nullptr);
  const ErrorHolder error(raw_error);
  if (!stored || error) return {false, unreachable_text(error.get())};
  return {true, {}};
}

KeyChange remove_service_key(std::string_view service) {
  const std::string name(service);
  GError* raw_error = nullptr;
  secret_password_clear_sync(key_schema(), nullptr, &raw_error, service_attribute, name.c_str(), nullptr);
  const ErrorHolder error(raw_error);
  if (error) return {false, unreachable_text(error.get())};
  return {true, {}};
}

}  // namespace quorvel::keyring
