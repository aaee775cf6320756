// The fast scanning primitives against a plain byte-by-byte walk of the
// character-stepping rules, over many random short texts rich in bytes >= 0x80,
// where a match candidate often starts on a second byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "text/replace.h"
#include "text/search.h"
#include "text/split.h"

namespace quorvel::text {
namespace {

// Recomputes the results of find, reverse find, replace and split by stepping through the text one
// character at a time, and requires the library calls to give the same. char_step decides where
// the next character begins and matches_at compares bytes there, so the four walks share one idea
// of a boundary. A single seeded generator supplies the texts, sought strings and limits, and the
// first mismatch ends the test.
std::size_t char_step(const std::string& text, std::size_t pos) {
  return static_cast<unsigned char>(text[pos]) >= 0x80 ? 2 : 1;
}

// The caller must make sure that pos + sought.size() stays within text; nothing is checked here.
bool matches_at(const std::string& text, std::size_t pos, const std::string& sought, bool fold) {
  for (std::size_t i = 0; i < sought.size(); ++i) {
    auto a = static_cast<unsigned char>(text[pos + i]);
    auto b = static_cast<unsigned char>(sought[i]);
    if (fold) {
      // Folding is ASCII only but applies to second bytes too, so "\x80A" equals "\x80a" when fold
      // is set.
      if (a >= 'A' && a <= 'Z') a += 32;
      if (b >= 'A' && b <= 'Z') b += 32;
    }
    if (a != b) return false;
  }
  return true;
}

// Turns a 1-based start into a 0-based offset. None, zero and negative values all give 0; 4 gives
// 3.
std::size_t first_offset(std::optional<int> start) {
  return static_cast<std::size_t>(std::max<std::int64_t>(start.value_or(1), 1) - 1);
}

int walk_find(const std::string& text, const std::string& sought, std::optional<int> start, bool fold) {
  const std::size_t first = first_offset(start);
  if (text.empty() || first >= text.size()) return -1;
  // An empty sought string is found at 1 whatever the start, once the start is known to lie inside
  // the text.
  if (sought.empty()) return 1;
  // In "\x80A" a search for "A" tests offset 0, steps to 2 and stops, so the second byte is never
  // taken for a match.
  for (std::size_t p = first; p + sought.size() <= text.size(); p += char_step(text, p)) {
    if (matches_at(text, p, sought, fold)) return static_cast<int>(p) + 1;
  }
  return -1;
}

int walk_find_reverse(const std::string& text, const std::string& sought, std::optional<int> start,
                      bool fold) {
  std::int64_t limit = static_cast<std::int64_t>(text.size());
  if (start) {
    if (*start - 1 <= 0) return -1;
    // The start bounds the end of a match: with 5, a match must lie wholly within the first four
    // bytes.
    limit = std::min<std::int64_t>(limit, *start - 1);
  }
  if (limit <= 0) return -1;
  if (sought.empty()) return 1;
  int last = -1;
  // Boundaries can only be known from the front, so this walks forward and keeps the last match,
  // overlapping ones included.
  for (std::size_t p = 0; static_cast<std::int64_t>(p + sought.size()) <= limit; p += char_step(text, p)) {
    if (matches_at(text, p, sought, fold)) last = static_cast<int>(p) + 1;
  }
  return last;
}

std::string walk_replace(const std::string& text, const std::string& sought, const std::string& replacement,
                         std::optional<int> start, std::optional<int> count, bool case_sensitive) {
  const std::size_t first = first_offset(start);
  // A count of 0 changes nothing, while none or a negative count sets no limit.
  if (text.empty() || sought.empty() || first >= text.size() || count == 0) return text;
  std::string out = text.substr(0, first);
  std::size_t p = first;
  int replaced = 0;
  while (text.size() - p >= sought.size()) {
    if (matches_at(text, p, sought, !case_sensitive)) {
      out += replacement;
      p += sought.size();
      if (count && *count > 0 && ++replaced == *count) break;
    } else {
      out += text.substr(p, char_step(text, p));
      p += char_step(text, p);
      // A lead byte at the very end moves p one past the size, and the unsigned subtraction in the
      // loop condition would then wrap.
      if (p >= text.size()) break;
    }
  }
  if (p < text.size()) out += text.substr(p);
  return out;
}

std::vector<std::string> walk_split(const std::string& text, const std::string& delimiter,
                                    std::optional<int> max_parts) {
  std::vector<std::string> parts;
  if (text.empty() || (max_parts && *max_parts <= 0)) return parts;
  if (delimiter.empty()) return {text};
  std::size_t part_start = 0;
  for (std::size_t p = 0; p + delimiter.size() <= text.size();) {
    if (matches_at(text, p, delimiter, false)) {
      parts.push_back(text.substr(part_start, p - part_start));
      p += delimiter.size();
      part_start = p;
      // The rest is dropped once the limit is reached: "a,b,c" with 2 gives "a" and "b".
      if (max_parts && parts.size() >= static_cast<std::size_t>(*max_parts)) return parts;
    } else {
      p += char_step(text, p);
    }
  }
  // A delimiter at the end adds no empty part, though one at the front does: ",a" gives "" and
  // "a".
  if (part_start < text.size()) parts.push_back(text.substr(part_start));
  return parts;
}

class RandomTexts final {
 public:
  std::string text(std::size_t max_length) {
    static constexpr char alphabet[] = {'a', 'A', 'b', ',', '\x80', '\xA1', '\xB0', '\xC1'};
    std::string result(pick(0, static_cast<int>(max_length)), ' ');
    for (char& c : result) c = alphabet[pick(0, sizeof alphabet - 1)];
    return result;
  }
  // Often a piece of the text itself, so that occurrences are common.
  std::string sought(const std::string& in) {
    if (in.size() < 2 || pick(0, 2) == 0) return text(3);
    const int from = pick(0, static_cast<int>(in.size()) - 1);
    // The piece may begin on a second byte, and substr shortens it at the end of the text.
    return in.substr(from, pick(1, 3));
  }
  std::optional<int> optional_int(int low, int high) {
    if (pick(0, 4) == 0) return std::nullopt;
    return pick(low, high);
  }
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }

 private:
  // The fixed seed repeats the same engine sequence each run; adding or reordering draws changes
  // the later cases.
  std::mt19937 engine_{20240611};
};

TEST(GbkScanModel, FastScansAgreeWithTheCharacterWalk) {
  RandomTexts random;
  for (int round = 0; round < 40000; ++round) {
    const std::string text = random.text(24);
    const std::string sought = random.sought(text);
    const auto length = static_cast<int>(text.size());
    const auto start = random.optional_int(-1, length + 2);
    // Passed to the finds as fold but to the replace as case_sensitive, so its sense is reversed
    // there.
    const bool flag = random.pick(0, 1) == 1;
    SCOPED_TRACE(testing::Message() << "round " << round << " text " << testing::PrintToString(text)
                                    << " sought " << testing::PrintToString(sought));

    ASSERT_EQ(find_text(text, sought, start, flag), walk_find(text, sought, start, flag));
    ASSERT_EQ(find_text_reverse(text, sought, start, flag), walk_find_reverse(text, sought, start, flag));

    const auto count = random.optional_int(-1, 3);
    ASSERT_EQ(replace_text(text, sought, "<>", start, count, flag).str(),
              walk_replace(text, sought, "<>", start, count, flag));

    const auto max_parts = random.optional_int(-1, 4);
    const TextList parts = split_text(text, sought, max_parts);
    std::vector<std::string> part_bytes;
    for (const Text& part : parts) part_bytes.push_back(part.str());
    ASSERT_EQ(part_bytes, walk_split(text, sought, max_parts));
  }
}

}  // namespace
}  // namespace quorvel::text
