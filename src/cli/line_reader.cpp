/*
 * Splits a descriptor's bytes into lines through one buffer. start_ marks the first byte not
 * handed out, and fill() drops what lies before it and appends the next read. Once fill() returns
 * false, it never reads again.
 */
#include "cli/line_reader.h"

#include "cli/input_text.h"
#include "core/descriptor_io.h"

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
      std::string line = input_text(buffer_.substr(start_, feed - start_));
      start_ = feed + 1;
      return line;
    }
    // The next search skips these bytes. The count is relative to start_, so it still holds after
    // fill() moves them to the front.
    scanned = buffer_.size() - start_;
    if (!fill()) {
      // Nothing left means the end; leftover bytes are a last line without a line feed.
      if (start_ == buffer_.size()) return std::nullopt;
      std::string line = input_text(buffer_.substr(start_));
      start_ = buffer_.size();
      return line;
    }
  }
}

std::string LineReader::rest() {
  while (fill()) {
  }
  std::string all = input_text(buffer_.substr(start_));
  start_ = buffer_.size();
  return all;
}

bool LineReader::fill() {
  if (ended_) return false;
  // Drop what was handed out, so a long input never piles up.
  buffer_.erase(0, start_);
  start_ = 0;
  const std::size_t old_size = buffer_.size();
  buffer_.resize(old_size + read_size);
  const long got = core::read_unless_woken(descriptor_, wake_, buffer_.data() + old_size, read_size);
  buffer_.resize(old_size + (got > 0 ? static_cast<std::size_t>(got) : 0));
  if (got > 0) {
    if (buffer_.size() <= limit_) return true;
    // The bytes stay in the buffer, so the next call still hands them out.
    over_limit_ = true;
  }
  ended_ = true;
  return false;
}

}  // namespace quorvel::cli
