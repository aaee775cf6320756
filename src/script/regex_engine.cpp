#include "script/regex_engine.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "text/c_handle.h"

namespace quorvel::script {
namespace {

using Code = text::CHandle<pcre2_code, pcre2_code_free>;
using CompileContext = text::CHandle<pcre2_compile_context, pcre2_compile_context_free>;
using MatchContext = text::CHandle<pcre2_match_context, pcre2_match_context_free>;
using MatchData = text::CHandle<pcre2_match_data, pcre2_match_data_free>;
using JitStack = text::CHandle<pcre2_jit_stack, pcre2_jit_stack_free>;

// ECMAScript habits: an unset group's back-reference matches nothing, "[]" and
// "[^]" are valid, \u is a four-digit escape, "$" ends the subject only, and
// \C (which could split a UTF-8 sequence) is refused. No PCRE2_UCP: \w \d \s
// stay ASCII.
uint32_t compile_options(RegexOptions options) {
  uint32_t flags = PCRE2_UTF | PCRE2_NEVER_BACKSLASH_C | PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS |
                   PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY;
  if (!options.case_sensitive) flags |= PCRE2_CASELESS;
  if (options.multiline) flags |= PCRE2_MULTILINE;
  return flags;
}

Code compile(std::string_view pattern, RegexOptions options, bool with_jit) {
  CompileContext context(pcre2_compile_context_create(nullptr));
  if (!context) return nullptr;
  // Only a line feed ends a line: "." matches a carriage return.
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                          compile_options(options), &error_code, &error_offset, context.get()));
  // Where JIT is missing or fails, the interpreter runs the same expression.
  if (code && with_jit) pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
  return code;
}

struct Matcher {
  MatchContext context;
  JitStack jit_stack;
  MatchData data;
};

std::optional<Matcher> make_matcher(const pcre2_code* code, bool with_jit) {
  Matcher matcher{
      MatchContext(pcre2_match_context_create(nullptr)),
      JitStack(with_jit ? pcre2_jit_stack_create(32 * 1024, regex_jit_stack_bytes, nullptr) : nullptr),
      MatchData(pcre2_match_data_create_from_pattern(code, nullptr))};
  if (!matcher.context || !matcher.data) return std::nullopt;
  pcre2_set_match_limit(matcher.context.get(), regex_match_limit);
  pcre2_set_depth_limit(matcher.context.get(), regex_depth_limit);
  pcre2_set_heap_limit(matcher.context.get(), regex_heap_limit_kib);
  if (matcher.jit_stack) pcre2_jit_stack_assign(matcher.context.get(), nullptr, matcher.jit_stack.get());
  return matcher;
}

int capture_count(const pcre2_code* code) {
  uint32_t count = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
  return static_cast<int>(count);
}

std::size_t next_character(std::string_view subject, std::size_t offset) {
  ++offset;
  while (offset < subject.size() && (static_cast<unsigned char>(subject[offset]) & 0xC0) == 0x80) ++offset;
  return offset;
}

}  // namespace

std::size_t MatchList::group_start(int match, int group) const {
  return offsets[static_cast<std::size_t>(match) * pair_stride() + 2 * static_cast<std::size_t>(group)];
}

std::optional<std::string_view> MatchList::group(std::string_view subject, int match, int group) const {
  if (match < 0 || match >= size() || group < 0 || group > group_count) return std::nullopt;
  const std::size_t at =
      static_cast<std::size_t>(match) * pair_stride() + 2 * static_cast<std::size_t>(group);
  const std::size_t start = offsets[at];
  const std::size_t end = offsets[at + 1];
  if (start == unset || end < start || end > subject.size()) return std::nullopt;
  return subject.substr(start, end - start);
}

std::optional<MatchList> find_matches(std::string_view pattern, std::string_view subject,
                                      RegexOptions options) {
  // Compiling to machine code costs more than interpreting a short subject.
  const bool with_jit = subject.size() >= regex_jit_subject_bytes;
  Code code = compile(pattern, options, with_jit);
  if (!code) return std::nullopt;
  std::optional<Matcher> matcher = make_matcher(code.get(), with_jit);
  if (!matcher) return std::nullopt;

  MatchList matches;
  matches.group_count = capture_count(code.get());
  const auto* subject_units = reinterpret_cast<PCRE2_SPTR>(subject.data());
  std::size_t position = 0;
  // The first search checks that the subject is valid UTF-8 (invalid UTF-8 ends
  // it with an error); later ones start at character boundaries and skip the
  // check, which would otherwise read the rest of the subject every time.
  uint32_t match_options = 0;
  while (position <= subject.size()) {
    const int rc = pcre2_match(code.get(), subject_units, subject.size(), position, match_options,
                               matcher->data.get(), matcher->context.get());
    match_options = PCRE2_NO_UTF_CHECK;
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) return std::nullopt;  // a limit was hit or the matcher failed: the run is not complete
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matcher->data.get());
    matches.offsets.insert(matches.offsets.end(), ovector, ovector + matches.pair_stride());
    if (!options.global) break;
    const std::size_t start = ovector[0];
    const std::size_t end = ovector[1];
    std::size_t next = end > start ? end : next_character(subject, end);
    if (next <= position) next = next_character(subject, position);
    position = next;
  }
  return matches;
}

}  // namespace quorvel::script
