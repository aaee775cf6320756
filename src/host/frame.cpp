/*
 * Reads and writes messages that carry their length in front. read_frame takes its bytes from a
 * function the caller supplies and tells through FrameEnd how the read ended; write_frame goes
 * straight to a descriptor. Both hold to max_message_size, and frame_end_text turns a failed read
 * into words.
 */
#include "host/frame.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvel::host {
namespace {

// Reads until `size` bytes came; the number that came.
std::size_t read_fully(const ReadSome& read, char* buffer, std::size_t size, bool& failed) {
  std::size_t done = 0;
  while (done < size) {
    // A pipe may give fewer bytes than asked for, so each read continues where the last one
    // stopped.
    const long got = read(buffer + done, size - done);
    if (got < 0) {
      failed = true;
      break;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace

FrameRead read_frame(const ReadSome& read) {
  FrameRead result;
  char length_bytes[sizeof(std::uint32_t)];
  bool failed = false;
  const std::size_t length_read = read_fully(read, length_bytes, sizeof length_bytes, failed);
  if (failed) return {{}, FrameEnd::read_failed, 0};
  // No byte at all means the caller closed between messages; one to three bytes mean it stopped
  // inside a length, and announced stays 0.
  if (length_read == 0) return {{}, FrameEnd::closed, 0};
  if (length_read < sizeof length_bytes) return {{}, FrameEnd::truncated, 0};
  std::memcpy(&result.announced, length_bytes, sizeof length_bytes);
  // Checked before the resize, so an announced length cannot cause a larger allocation. Exactly
  // 1048576 bytes still pass.
  if (result.announced > max_message_size) {
    result.end = FrameEnd::too_large;
    return result;
  }
  // A length of 0 asks for no further bytes and gives an empty message with FrameEnd::none.
  result.message.resize(result.announced);
  const std::size_t message_read = read_fully(read, result.message.data(), result.announced, failed);
  if (failed || message_read < result.announced) {
    // Part of a message is never handed out; announced is kept for frame_end_text.
    result.message.clear();
    result.end = failed ? FrameEnd::read_failed : FrameEnd::truncated;
  }
  return result;
}

// "{}" becomes six bytes: four holding the number 2, then the two of the text. The size must fit
// 32 bits, which write_frame makes sure of before it calls this.
std::string framed(std::string_view message) {
  const auto length = static_cast<std::uint32_t>(message.size());
  std::string frame(sizeof length, '\0');
  std::memcpy(frame.data(), &length, sizeof length);
  frame.append(message);
  return frame;
}

bool write_frame(int descriptor, std::string_view message) {
  if (message.size() > max_message_size) return false;
  const std::string frame = framed(message);
  std::size_t done = 0;
  while (done < frame.size()) {
    const ssize_t written = ::write(descriptor, frame.data() + done, frame.size() - done);
    // A signal that came before any byte was written is no failure; the same write is tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

std::string frame_end_text(const FrameRead& read) {
  switch (read.end) {
    case FrameEnd::too_large:
      return "a message of " + std::to_string(read.announced) + " bytes is over the limit of " +
             std::to_string(max_message_size) + "; it was not read";
    case FrameEnd::truncated:
      // An announced length of 0 here can only mean that the length itself was cut short, as a
      // message of no bytes cannot be truncated.
      return read.announced == 0 ? "the input ended inside a message's length"
                                 : "the input ended before the " + std::to_string(read.announced) +
                                       " bytes the message announced";
    case FrameEnd::read_failed:
      return "the input could not be read";
    case FrameEnd::none:
    case FrameEnd::closed:
      break;
  }
  return {};
}

}  // namespace quorvel::host
