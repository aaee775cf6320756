#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "core/standard_descriptors.h"

namespace quorvel::core {
namespace {

// A program started without a console, or with a handle closed, has no file
// behind that number (the runtime gives -2 or an invalid handle).
bool is_closed(int descriptor) {
  const intptr_t handle = _get_osfhandle(descriptor);
  return handle == -1 || handle == -2 || handle == 0;
}

}  // namespace

bool open_closed_standard_descriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (!is_closed(descriptor)) continue;
    const int opened = _open("NUL", _O_RDWR | _O_BINARY);
    if (opened < 0) return false;
    const bool placed = opened == descriptor || _dup2(opened, descriptor) == 0;
    if (opened != descriptor) _close(opened);
    if (!placed) return false;
    // What reads the standard handles directly sees the same null device.
    static constexpr DWORD standard_handles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    SetStdHandle(standard_handles[descriptor], reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
  }
  return true;
}

}  // namespace quorvel::core
