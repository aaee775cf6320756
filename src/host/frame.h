// Native messaging's framing: each message a 32-bit length in the machine's
// byte order, then that many bytes of UTF-8 JSON, both ways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quorvel::host {

// A larger message is never read: its length alone ends the conversation.
// Chromium takes no larger one either, so none is written.
inline constexpr std::uint32_t max_message_size = 1024 * 1024;

enum class FrameEnd {
  none,         // a message was read
  closed,       // the input ended between two messages: the caller is done
  too_large,    // the announced length is over max_message_size; nothing of it was read
  truncated,    // the input ended inside a length or a message
  read_failed,  // the input could not be read
};

struct FrameRead {
  std::string message;  // when end is none
  FrameEnd end = FrameEnd::none;
  std::uint32_t announced = 0;  // the length the frame announced, once its four bytes came
};

// Like ::read: the bytes read into the buffer, 0 at the input's end, below 0 on failure.
using ReadSome = std::function<long(char* buffer, std::size_t size)>;

FrameRead read_frame(const ReadSome& read);

// The message with its length in front.
std::string framed(std::string_view message);

// Writes the framed message whole; false when the reader is gone, or when the
// message is over max_message_size (then nothing is written).
bool write_frame(int descriptor, std::string_view message);

// What a FrameEnd other than none and closed means, in a few English words.
std::string frame_end_text(const FrameRead& read);

}  // namespace quorvel::host
