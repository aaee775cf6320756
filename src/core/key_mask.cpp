#include "core/key_mask.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <optional>

namespace quorvel::core {
namespace {

// Where a partial match may stand in the text; a handful at most.
using Ends = std::vector<std::size_t>;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of `digits` hex digits at `at`, in either letter case.
std::optional<unsigned> hex_at(std::string_view text, std::size_t at, std::size_t digits) {
  if (at + digits > text.size()) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    const int digit = hex_digit(text[i]);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

void add_end(Ends& ends, std::size_t end) {
  if (std::ranges::find(ends, end) == ends.end()) ends.push_back(end);
}

// One byte of the key at `at`: as it stands, as %XX, or a space as "+".
void byte_ends(std::string_view text, std::size_t at, unsigned char byte, Ends& out) {
  if (at >= text.size()) return;
  if (static_cast<unsigned char>(text[at]) == byte) add_end(out, at + 1);
  if (byte == ' ' && text[at] == '+') add_end(out, at + 1);
  if (text[at] == '%' && hex_at(text, at + 1, 2) == byte) add_end(out, at + 3);
}

// "\uXXXX" at `at` standing for the UTF-16 unit.
bool json_unit_at(std::string_view text, std::size_t at, unsigned unit) {
  return text.substr(at).starts_with("\\u") && hex_at(text, at + 2, 4) == unit;
}

// One character of the key as a JSON string escapes it.
void json_ends(std::string_view text, std::size_t at, UChar32 c, Ends& out) {
  if ((c == '"' || c == '\\' || c == '/') &&
      text.substr(at).starts_with(std::string{'\\', static_cast<char>(c)}))
    add_end(out, at + 2);
  if (c < 0) return;
  if (U_IS_BMP(c)) {
    if (json_unit_at(text, at, static_cast<unsigned>(c))) add_end(out, at + 6);
  } else if (json_unit_at(text, at, U16_LEAD(c)) && json_unit_at(text, at + 6, U16_TRAIL(c))) {
    add_end(out, at + 12);
  }
}

// One character of the key (its UTF-8 bytes, or one byte that is no UTF-8) in any spelling.
Ends character_ends(std::string_view text, const Ends& starts, std::string_view bytes, UChar32 c) {
  Ends out;
  for (const std::size_t start : starts) {
    Ends at{start};
    for (const char byte : bytes) {
      Ends next;
      for (const std::size_t position : at) byte_ends(text, position, static_cast<unsigned char>(byte), next);
      at = std::move(next);
    }
    for (const std::size_t end : at) add_end(out, end);
    json_ends(text, start, c, out);
  }
  return out;
}

// The end of the longest spelling of the key that starts at `start`, or nothing.
std::optional<std::size_t> key_end(std::string_view key, std::string_view text, std::size_t start) {
  Ends ends{start};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(key.data());
  const auto size = static_cast<std::int32_t>(key.size());
  for (std::int32_t next = 0; next < size && !ends.empty();) {
    const std::int32_t from = next;
    UChar32 c = 0;
    U8_NEXT(bytes, next, size, c);
    ends = character_ends(
        text, ends, key.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(next - from)), c);
  }
  if (ends.empty()) return std::nullopt;
  return *std::ranges::max_element(ends);
}

}  // namespace

std::string without_key(std::string_view key, std::string_view text) {
  if (key.empty()) return std::string(text);
  std::string out;
  std::size_t copied = 0;
  for (std::size_t at = 0; at < text.size();) {
    const char first = text[at];
    // Every spelling starts with the key's first byte, an escape or a "+".
    const bool may_start = first == key.front() || first == '%' || first == '\\' || first == '+';
    const std::optional<std::size_t> end = may_start ? key_end(key, text, at) : std::nullopt;
    if (!end) {
      ++at;
      continue;
    }
    out.append(text.substr(copied, at - copied)).append(key_mark);
    copied = at = *end;
  }
  if (copied == 0) return std::string(text);
  return out.append(text.substr(copied));
}

void KeyMask::add(std::string key) {
  if (!key.empty() && std::ranges::find(keys_, key) == keys_.end()) keys_.push_back(std::move(key));
}

void KeyMask::add(const KeyMask& other) {
  for (const std::string& key : other.keys_) add(key);
}

std::string KeyMask::hidden(std::string_view text) const {
  std::string out(text);
  hide(out);
  return out;
}

void KeyMask::hide(std::string& text) const {
  for (const std::string& key : keys_) text = without_key(key, text);
}

void KeyMask::hide(text::Text& text) const {
  if (keys_.empty()) return;
  std::string plain = text.str();
  hide(plain);
  text = text::Text(std::move(plain));
}

}  // namespace quorvel::core
