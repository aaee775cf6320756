#include "cli/key_input.h"

#include <algorithm>
#include <string_view>

#include "core/descriptor_io.h"

namespace quorvel::cli {
namespace {

// Long enough for any token a service hands out.
constexpr std::size_t longest_key = 4096;

// The prompt and the line end after hidden input are a courtesy; a failed write changes nothing.
void tell_terminal(std::string_view text) { core::write_fully(core::standard_error, text); }

}  // namespace

KeyInput read_key_from_input(int descriptor) {
  const core::HiddenTyping echo_off(descriptor);
  if (echo_off.active()) tell_terminal("key: ");
  // At a terminal the key ends with its line; from a file or pipe the whole
  // input is the key, so that a second line is seen and not silently dropped.
  const bool one_line = core::is_terminal(descriptor);
  std::string key;
  // Byte by byte at a terminal, so that nothing after the line is taken.
  char chunk[1024];
  const std::size_t chunk_size = one_line ? 1 : sizeof chunk;
  for (;;) {
    const long got = core::read_some(descriptor, chunk, chunk_size);
    if (got <= 0 || (one_line && chunk[0] == '\n')) break;
    key.append(chunk, static_cast<std::size_t>(got));
    // Room for the line end after a key of the longest length.
    if (key.size() > longest_key + 2) return {std::nullopt, "the key is longer than 4096 bytes"};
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
