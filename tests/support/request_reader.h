// Reading one HTTP/1.1 request (head and Content-Length body) off a socket.
#pragma once

#include <atomic>

#include "support/loopback_server.h"
#include "support/socket_io.h"

namespace quorvel::testing {

// False when the peer went away, or the server stopped, before a whole request arrived.
bool read_request(SocketIo& io, const std::atomic<bool>& stopping, RecordedRequest& out);

}  // namespace quorvel::testing
