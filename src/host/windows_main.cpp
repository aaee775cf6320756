// quorvel-native-host.exe, started by the browser.
#include "core/wide_arguments.h"
#include "host/native_host.h"

int wmain(int argc, wchar_t** argv) {
  const quorvel::core::WideArguments arguments(argc, argv);
  return quorvel::host::run_native_host(arguments.utf8());
}
