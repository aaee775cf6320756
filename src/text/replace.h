// Replacing occurrences found by GBK character starts.
#pragma once

#include <optional>
#include <string_view>

#include "text/text.h"

namespace quorvel::text {

// An absent count replaces every occurrence; a count of 0 replaces none.
Text replace_text(std::string_view text, std::string_view sought, std::string_view replacement = "",
                  std::optional<int> start = std::nullopt, std::optional<int> count = std::nullopt,
                  bool case_sensitive = false);

// Applies up to five find/replace pairs in order; an empty find leaves the text alone.
Text replace_pairs(std::string_view text, std::optional<int> count, std::optional<int> start,
                   bool case_sensitive, std::string_view find1, std::string_view repl1,
                   std::string_view find2 = "", std::string_view repl2 = "", std::string_view find3 = "",
                   std::string_view repl3 = "", std::string_view find4 = "", std::string_view repl4 = "",
                   std::string_view find5 = "", std::string_view repl5 = "");

// "#引号" in GBK: stands for one double quote in delimiters and patterns.
inline constexpr std::string_view quote_marker = "\x23\xD2\xFD\xBA\xC5";
Text replace_quote_marker(std::string_view text);

}  // namespace quorvel::text
