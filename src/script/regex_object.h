// RegexObject: runs one regular expression over one GBK text and hands out the
// matches and sub-matches as GBK text.
//
// Dialect: ECMAScript-like. "." matches anything but a line feed; \w \d \s are
// ASCII only; "^"/"$" work at line feeds only when multiline is set; case is
// ignored unless asked otherwise. Every failure gives an empty result.
#pragma once

#include <memory>
#include <string_view>

#include "text/text.h"

namespace quorvel::script {

struct RegexState;

class RegexObject final {
 public:
  // false when the pattern cannot be compiled or run to the end (a hostile
  // pattern or subject that exceeds the matcher's limits); a subject without a
  // match gives true. With quote_marker, every "#引号" in the pattern becomes '"'.
  bool execute(std::string_view pattern, std::string_view subject, bool case_sensitive = false,
               bool multiline = true, bool global = true, bool quote_marker = false);
  // The pattern as the latest execute wrote it; empty before the first execute.
  text::Text pattern() const;
  // The subject with the latest matches replaced; $1..$99, $&, $`, $' and $$
  // are expanded as ECMAScript does. Empty before the first successful execute.
  text::Text replace(std::string_view replacement) const;
  int match_count() const;
  // index from 1. position receives the 0-based byte offset of the text in the
  // subject, or -1 when there is no such match.
  text::Text match_text(int index, int* position = nullptr) const;
  // index and sub_index from 1; a group that took no part in the match gives
  // empty text and position -1.
  text::Text submatch_text(int index, int sub_index, int* position = nullptr) const;
  // Number of capture groups of the first match; 0 without a match.
  int submatch_count() const;

 private:
  // Copies share the compiled expression and the matches; execute replaces them.
  std::shared_ptr<const RegexState> state_;
};

}  // namespace quorvel::script
