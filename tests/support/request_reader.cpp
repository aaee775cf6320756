/*
 * Gathers bytes from a socket until one whole request has arrived, then cuts it into its parts.
 * The blank line ends the head, and the length declared there tells how much body to wait for.
 */
#include "support/request_reader.h"

#include <cctype>
#include <cstdlib>

namespace quorvel::testing {

namespace {

std::size_t content_length(std::string_view headers) {
  std::string lower(headers);
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The line break in front ties the match to the start of a header line; it and the name with its
  // colon are the 17 characters skipped below.
  auto at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::strtoull(lower.c_str() + at + 17, nullptr, 10);
}

}  // namespace

bool read_request(SocketIo& io, const std::atomic<bool>& stopping, RecordedRequest& out) {
  std::string data;
  char buf[65536];
  std::size_t head_end = std::string::npos;
  std::size_t need = 0;
  for (;;) {
    if (head_end == std::string::npos) {
      head_end = data.find("\r\n\r\n");
      // The head keeps its last line break. With head_end at 50 and a declared length of 3, need
      // is 57.
      if (head_end != std::string::npos) need = head_end + 4 + content_length(data.substr(0, head_end + 2));
    }
    if (head_end != std::string::npos && data.size() >= need) break;
    if (!io.wait_readable(stopping)) return false;
    long n = io.receive(buf, sizeof buf);
    if (n <= 0) return false;
    data.append(buf, static_cast<std::size_t>(n));
  }
  // Bytes received beyond the declared body are dropped.
  out.raw = data.substr(0, need);
  auto line_end = out.raw.find("\r\n");
  std::string_view line(out.raw.data(), line_end);
  auto sp1 = line.find(' ');
  auto sp2 = line.find(' ', sp1 + 1);
  out.method = std::string(line.substr(0, sp1));
  out.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
  out.headers = out.raw.substr(line_end + 2, head_end + 4 - (line_end + 2));
  out.body = out.raw.substr(head_end + 4);
  return true;
}

}  // namespace quorvel::testing
