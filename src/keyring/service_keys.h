// The keys of the user's own services, kept in the desktop keyring (the
// Secret Service) under the program's own schema, one item per service name.
// Never in a file: without a Secret Service nothing is stored.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::keyring {

enum class KeyState {
  found,
  absent,       // the keyring answered and holds no key for the service
  unreachable,  // no Secret Service answered, or it refused
};

struct KeyReading {
  KeyState state = KeyState::unreachable;
  std::string key;    // when found
  std::string error;  // English, one line, when unreachable; never holds a key
};

struct KeyChange {
  bool done = false;
  std::string error;  // English, one line, when not done; never holds a key
};

// service: the service's name, UTF-8. Each call blocks until the keyring answers.
KeyReading read_service_key(std::string_view service);
KeyChange store_service_key(std::string_view service, std::string_view key);
// Done too when there was no key to remove.
KeyChange remove_service_key(std::string_view service);

}  // namespace quorvel::keyring
