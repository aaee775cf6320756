#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "host/message_channel.h"

namespace quorvel::host {

int set_aside_message_channel() {
  // In text mode the runtime would turn each 0x0A of a length or a message
  // into 0x0D 0x0A, and read 0x1A as the end.
  if (_setmode(0, _O_BINARY) < 0 || _setmode(1, _O_BINARY) < 0) return -1;
  const int channel = _dup(1);
  if (channel < 0 || _dup2(2, 1) != 0) return -1;
  // What writes to the standard output handle itself lands on standard error too.
  SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
  return channel;
}

}  // namespace quorvel::host
