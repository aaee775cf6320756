// The primitive operations on Text, Bytes and TextList. Scanning operations step
// over both bytes of a GBK double-byte character; cutting operations do not.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "text/text.h"

namespace quorvel::text {

int text_length(std::string_view text);
Text concat_text(std::initializer_list<std::string_view> parts);
// Returns -1, 0 or 1. Without case_sensitive both sides are folded byte by byte with lower_ascii
// before they are compared.
int compare_text(std::string_view a, std::string_view b, bool case_sensitive);

// Returns a position counted from 1, or -1. A start that is absent or below 1 means 1, and one
// past the end finds nothing.
int find_text(std::string_view text, std::string_view sought, std::optional<int> start = std::nullopt,
              bool ignore_case = false);
// An occurrence has to end before byte start, so start itself is excluded: searching "abcabc" for
// "abc" gives 1 with start 6 and 4 with start 7.
int find_text_reverse(std::string_view text, std::string_view sought, std::optional<int> start = std::nullopt,
                      bool ignore_case = false);

Text left_text(std::string_view text, int n);
Text right_text(std::string_view text, int n);
Text mid_text(std::string_view text, int start, int n);

// An absent count replaces every occurrence; a count of 0 replaces none.
Text replace_text(std::string_view text, std::string_view sought, std::string_view replacement = "",
                  std::optional<int> start = std::nullopt, std::optional<int> count = std::nullopt,
                  bool case_sensitive = false);
// Empty parts between delimiters are kept, but nothing is added after a final delimiter: "a,,b,"
// gives "a", "" and "b". With max_parts reached, the remaining text is dropped and not joined to
// the last part.
TextList split_text(std::string_view text, std::string_view delimiter = ",",
                    std::optional<int> max_parts = std::nullopt);
Text trim_text(std::string_view text);
Text upper_text(std::string_view text);

Text hex_text(int number);
int char_code(std::string_view text, int position = 1);
Text char_of_code(int code);
Text number_to_text(int number);
Text number_to_text(double number);

Bytes text_to_bytes(std::string_view text);
Text bytes_to_text(std::string_view bytes);
int bytes_length(std::string_view bytes);
Bytes left_bytes(std::string_view bytes, int n);
Bytes mid_bytes(std::string_view bytes, int start, int n);
Bytes concat_bytes(std::initializer_list<std::string_view> parts);
Text blank_text(int n);
Bytes blank_bytes(int n);
Bytes bytes_from_buffer(const void* buffer, int n);

}  // namespace quorvel::text
