/*
 * Builds the replaced subject in one forward pass: text between matches is copied as it stands,
 * and the replacement is expanded afresh for each match. Captured text is looked up by position in
 * the subject, so the match list must have been made from this same subject. Matches must come in
 * ascending order without overlap, because copying never steps back.
 */
#include "script/regex_replacement.h"

#include <optional>

namespace quorvel::script {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct GroupReference {
  int group = 0;
  std::size_t length = 0;  // characters taken from the replacement after "$"
};

// "$nn" names group nn when it exists, else "$n" names group n followed by a
// literal digit; "$0" and references beyond the groups are no references.
std::optional<GroupReference> read_group_reference(std::string_view rest, int group_count) {
  if (rest.empty() || !is_digit(rest[0])) return std::nullopt;
  const int one = rest[0] - '0';
  // Two digits are tried first. With 3 groups, "12" is too high, so group 1 is taken and the "2"
  // stays literal; "01" gives group 1 and uses both characters.
  if (rest.size() > 1 && is_digit(rest[1])) {
    const int two = one * 10 + (rest[1] - '0');
    if (two >= 1 && two <= group_count) return GroupReference{two, 2};
  }
  if (one >= 1 && one <= group_count) return GroupReference{one, 1};
  return std::nullopt;
}

void append_expansion(std::string& out, std::string_view subject, const MatchList& matches, int match,
                      std::string_view replacement) {
  const std::string_view whole = matches.group(subject, match, 0).value_or("");
  const std::size_t start = matches.group_start(match, 0);
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    if (replacement[i] != '$' || i + 1 == replacement.size()) {
      out += replacement[i];
      continue;
    }
    const char next = replacement[i + 1];
    if (next == '$') {
      out += '$';
    } else if (next == '&') {
      out += whole;
    } else if (next == '`') {
      out += subject.substr(0, start);
    } else if (next == '\'') {
      out += subject.substr(start + whole.size());
    } else if (auto reference = read_group_reference(replacement.substr(i + 1), matches.group_count)) {
      out += matches.group(subject, match, reference->group).value_or("");
      // i stands on the "$", so this leaves it on the last digit and the loop's own step moves
      // past it.
      i += reference->length;
      continue;
    } else {
      // Only the "$" is written here; the next character then passes through the loop as ordinary
      // text.
      out += '$';
      continue;
    }
    ++i;
  }
}

}  // namespace

std::string replace_matches(std::string_view subject, const MatchList& matches,
                            std::string_view replacement) {
  std::string out;
  out.reserve(subject.size());
  std::size_t copied = 0;
  for (int match = 0; match < matches.size(); ++match) {
    const std::size_t start = matches.group_start(match, 0);
    const std::size_t end = start + matches.group(subject, match, 0).value_or("").size();
    // The subtraction is unsigned, hence the need for ordered matches. An empty match has end
    // equal to start, so its expansion is inserted and nothing is dropped.
    out += subject.substr(copied, start - copied);
    append_expansion(out, subject, matches, match, replacement);
    copied = end;
  }
  out += subject.substr(copied);
  return out;
}

}  // namespace quorvel::script
