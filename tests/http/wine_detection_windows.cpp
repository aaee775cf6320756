/*
 * Tells Wine from Windows by an export that only Wine's ntdll has.
 */
#include <windows.h>

#include "wine_faults.h"

namespace quorvel::http {

bool running_under_wine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace quorvel::http
