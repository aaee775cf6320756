// Composite text operations built from the primitives.
#pragma once

#include <optional>
#include <string_view>

#include "text/text.h"

namespace quorvel::text {

// "#引号" in GBK: stands for one double quote in delimiters and patterns.
inline constexpr std::string_view quote_marker = "\x23\xD2\xFD\xBA\xC5";
Text replace_quote_marker(std::string_view text);

// Applies up to five find/replace pairs in order; an empty find leaves the text alone.
Text replace_pairs(std::string_view text, std::optional<int> count, std::optional<int> start,
                   bool case_sensitive, std::string_view find1, std::string_view repl1,
                   std::string_view find2 = "", std::string_view repl2 = "", std::string_view find3 = "",
                   std::string_view repl3 = "", std::string_view find4 = "", std::string_view repl4 = "",
                   std::string_view find5 = "", std::string_view repl5 = "");
Text text_right_of(std::string_view text, std::string_view delimiter, int position = 0,
                   bool ignore_case = false);
Text text_left_of(std::string_view text, std::string_view delimiter, int position = 0,
                  bool ignore_case = false);
Text text_between(std::string_view text, std::string_view left, std::string_view right, int start = 0,
                  bool ignore_case = false);
Text split_unique(std::string_view text, std::string_view delimiter, bool by_delimiter);
int split_chars(std::string_view text, TextList& list);
int find_in_list(const TextList& list, std::string_view text);

}  // namespace quorvel::text
