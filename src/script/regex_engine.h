// The matching core behind RegexObject: PCRE2 over UTF-8 text.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::script {

struct RegexOptions {
  bool case_sensitive = false;
  bool multiline = true;
  bool global = true;
};

// Limits that make a hostile pattern or subject end with a failure instead of
// running for minutes or eating memory.
inline constexpr unsigned regex_match_limit = 10'000'000;
inline constexpr unsigned regex_depth_limit = 100'000;
inline constexpr unsigned regex_heap_limit_kib = 64 * 1024;
inline constexpr std::size_t regex_jit_stack_bytes = 1024 * 1024;
// Subjects from this size on are matched by JIT-compiled code.
inline constexpr std::size_t regex_jit_subject_bytes = 4096;

struct MatchList {
  static constexpr std::size_t unset = static_cast<std::size_t>(-1);

  int group_count = 0;  // capture groups, the whole match not counted
  // For each match, group_count + 1 (start, end) byte offsets, the whole match
  // first; a group that took no part holds (unset, unset).
  std::vector<std::size_t> offsets;

  int size() const { return static_cast<int>(offsets.size() / pair_stride()); }
  // match and group from 0; nothing for an unset group or out-of-range index.
  std::optional<std::string_view> group(std::string_view subject, int match, int group) const;
  std::size_t group_start(int match, int group) const;
  std::size_t pair_stride() const { return 2 * static_cast<std::size_t>(group_count + 1); }
};

// All matches (the first only, without global) of pattern in subject, both
// UTF-8; nothing when the pattern does not compile or a limit is hit. An empty
// match moves the next search on by one character, as ECMAScript does.
std::optional<MatchList> find_matches(std::string_view pattern, std::string_view subject,
                                      RegexOptions options);

}  // namespace quorvel::script
