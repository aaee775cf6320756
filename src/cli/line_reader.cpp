#include "cli/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace quorvel::cli {
namespace {

constexpr std::size_t read_size = 64 * 1024;

}  // namespace

LineReader::LineReader(int descriptor, int wake, std::size_t limit)
    : descriptor_(descriptor), wake_(wake), limit_(limit) {}

std::optional<std::string> LineReader::next_line() {
  std::size_t scanned = 0;  // bytes after start_ known to hold no line feed
  for (;;) {
    const std::size_t feed = buffer_.find('\n', start_ + scanned);
    if (feed != std::string::npos) {
      std::string line = buffer_.substr(start_, feed - start_);
      start_ = feed + 1;
      return line;
    }
    scanned = buffer_.size() - start_;
    if (!fill()) {
      if (start_ == buffer_.size()) return std::nullopt;
      std::string line = buffer_.substr(start_);
      start_ = buffer_.size();
      return line;
    }
  }
}

std::string LineReader::rest() {
  while (fill()) {
  }
  std::string all = buffer_.substr(start_);
  start_ = buffer_.size();
  return all;
}

bool LineReader::fill() {
  if (ended_) return false;
  // Drop what was handed out, so a long input never piles up.
  buffer_.erase(0, start_);
  start_ = 0;
  pollfd waits[2] = {{descriptor_, POLLIN, 0}, {wake_, POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(waits, wake_ >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (wake_ >= 0 && waits[1].revents != 0)) break;
    const std::size_t old_size = buffer_.size();
    buffer_.resize(old_size + read_size);
    const ssize_t got = ::read(descriptor_, buffer_.data() + old_size, read_size);
    buffer_.resize(old_size + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got > 0) {
      if (buffer_.size() <= limit_) return true;
      over_limit_ = true;
      break;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    break;
  }
  ended_ = true;
  return false;
}

}  // namespace quorvel::cli
