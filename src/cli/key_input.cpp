#include "cli/key_input.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace quorvel::cli {
namespace {

// Long enough for any token a service hands out.
constexpr std::size_t longest_key = 4096;

// Turns echo off while it lives, when the descriptor is a terminal.
class EchoOff final {
 public:
  explicit EchoOff(int descriptor) : descriptor_(descriptor) {
    if (::tcgetattr(descriptor_, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = ::tcsetattr(descriptor_, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) ::tcsetattr(descriptor_, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  bool active() const { return active_; }

 private:
  int descriptor_;
  termios saved_{};
  bool active_ = false;
};

// The prompt and the line end after hidden input are a courtesy; a failed write changes nothing.
void tell_terminal(std::string_view text) {
  if (::write(STDERR_FILENO, text.data(), text.size()) < 0) return;
}

}  // namespace

KeyInput read_key_from_input(int descriptor) {
  const EchoOff echo_off(descriptor);
  if (echo_off.active()) tell_terminal("key: ");
  // At a terminal the key ends with its line; from a file or pipe the whole
  // input is the key, so that a second line is seen and not silently dropped.
  const bool one_line = ::isatty(descriptor) == 1;
  std::string key;
  char byte = 0;
  for (;;) {
    const ssize_t got = ::read(descriptor, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || (one_line && byte == '\n')) break;
    // Room for the line end after a key of the longest length.
    if (key.size() == longest_key + 2) return {std::nullopt, "the key is longer than 4096 bytes"};
    key += byte;
  }
  if (echo_off.active()) tell_terminal("\n");
  if (key.ends_with('\n')) key.pop_back();
  if (key.ends_with('\r')) key.pop_back();
  if (key.size() > longest_key) return {std::nullopt, "the key is longer than 4096 bytes"};
  if (key.find('\n') != std::string::npos)
    return {std::nullopt, "the key holds a line break; give it on one line"};
  if (key.empty()) return {std::nullopt, "no key on standard input"};
  if (std::ranges::any_of(key, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return {std::nullopt, "the key holds a control character"};
  return {std::move(key), {}};
}

}  // namespace quorvel::cli
