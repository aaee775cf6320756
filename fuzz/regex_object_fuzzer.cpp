// Input: one flag byte, then pattern, subject and replacement separated by zero
// bytes. Flag bit 4 replaces the pattern by one of the two the program runs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "script/regex_object.h"
#include "text/code_page.h"

namespace {

// Without a zero byte the whole remainder is the part and rest becomes empty, so later calls
// return empty parts: "a\0b" yields "a", "b", then "".
std::string_view next_part(std::string_view& rest) {
  const std::size_t end = rest.find('\0');
  const std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return part;
}

std::string_view fixed_pattern(uint8_t flags) {
  return flags & 0x20 ? "<meta.+?charset=[^\\w]?([-\\w]+)" : "Plug/(.*?)\x23\xD2\xFD\xBA\xC5,";
}

// A position must point at the text it comes with, in a subject that is valid
// GBK (invalid bytes are matched as their substitutes).
void check_position(std::string_view subject, bool valid_gbk, const quorvel::text::Text& text, int position) {
  // Position -1 means there is no text, so it may only come with an empty one.
  if (position < -1) std::abort();
  if (position == -1) {
    if (!text.empty()) std::abort();
    return;
  }
  // Positions are zero-based byte offsets: in "xab", text "ab" at 1 compares equal.
  if (valid_gbk && subject.substr(static_cast<std::size_t>(position), text.size()) != text.view())
    std::abort();
}

void read_everything(const quorvel::script::RegexObject& regex, std::string_view subject,
                     std::string_view replacement) {
  const quorvel::text::Text subject_text(subject);
  // Bytes the conversion has to substitute do not survive the round trip, so equality marks the
  // subject as valid.
  const bool valid_gbk = quorvel::text::utf8_to_gbk(quorvel::text::gbk_to_utf8(subject_text)) == subject_text;
  const int count = regex.match_count();
  const int groups = regex.submatch_count();
  // Matches count from 1. Indexes 0 and count + 1 probe just outside the range, and the caps of 64
  // and 16 bound the work per input.
  for (int i = 0; i <= count + 1 && i < 64; ++i) {
    int position = 0;
    const quorvel::text::Text text = regex.match_text(i, &position);
    // A real match must have a position, while a submatch may report -1.
    if (i >= 1 && i <= count && position < 0) std::abort();
    check_position(subject_text, valid_gbk, text, position);
    for (int g = 0; g <= groups + 1 && g < 16; ++g) {
      const quorvel::text::Text sub = regex.submatch_text(i, g, &position);
      check_position(subject_text, valid_gbk, sub, position);
    }
  }
  regex.pattern();
  regex.replace(replacement);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view pattern = next_part(rest);
  const std::string_view subject = next_part(rest);
  const std::string_view replacement = next_part(rest);
  // The pattern part has already been consumed, so subject and replacement keep their places in
  // the input.
  if (flags & 0x10) pattern = fixed_pattern(flags);

  quorvel::script::RegexObject regex;
  const bool ran = regex.execute(pattern, subject, flags & 0x01, flags & 0x02, flags & 0x04, flags & 0x08);
  // A failed run must leave no matches, yet the reads below still happen, since they have to cope
  // with that state too.
  if (!ran && regex.match_count() != 0) std::abort();
  read_everything(regex, subject, replacement);
  const quorvel::script::RegexObject copy = regex;
  if (copy.match_count() != regex.match_count()) std::abort();
  return 0;
}
