// quorvel-native-host, started by the browser.
#include "host/native_host.h"

int main(int argc, char** argv) {
  return quorvel::host::run_native_host(
      std::span<const char* const>(argv + (argc > 0 ? 1 : 0), argc > 0 ? argc - 1 : 0));
}
