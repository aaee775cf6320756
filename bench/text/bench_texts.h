// Reproducible benchmark inputs: ASCII prose-like text and GBK-heavy text
// (mostly double-byte characters with a comma or space now and then).
#pragma once

#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <utility>

namespace quorvel::bench {

enum class TextKind { ascii, gbk };

inline std::string make_text(TextKind kind, std::size_t size) {
  std::mt19937 engine(42);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::uniform_int_distribution<int> lead(0xB0, 0xF7);
  std::uniform_int_distribution<int> trail(0xA1, 0xFE);
  std::uniform_int_distribution<int> one_in_16(0, 15);
  std::string text;
  text.reserve(size + 2);
  while (text.size() < size) {
    const int roll = one_in_16(engine);
    if (roll == 0) {
      text.push_back(',');
    } else if (roll == 1) {
      text.push_back(' ');
    } else if (kind == TextKind::ascii) {
      text.push_back(static_cast<char>(letter(engine)));
    } else {
      text.push_back(static_cast<char>(lead(engine)));
      text.push_back(static_cast<char>(trail(engine)));
    }
  }
  text.resize(size);
  return text;
}

// The same text, generated once per kind and size.
inline const std::string& bench_text(TextKind kind, std::size_t size) {
  static std::map<std::pair<TextKind, std::size_t>, std::string> cache;
  auto [slot, added] = cache.try_emplace({kind, size});
  if (added) slot->second = make_text(kind, size);
  return slot->second;
}

inline constexpr std::size_t mib = 1u << 20;

}  // namespace quorvel::bench
