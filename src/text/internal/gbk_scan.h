// Occurrence scanning by GBK character starts, shared by the searching,
// replacing and splitting primitives.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel::text::detail {

constexpr bool is_lead_byte(unsigned char byte) { return byte >= 0x80; }

// Tells which positions of a text are character starts when the text is walked
// from a given start: a byte of 0x80 or above starts a two-byte character. The
// questions must come in rising order; each byte is looked at a bounded number of
// times, so a whole scan stays linear.
class CharStartTracker {
 public:
  CharStartTracker(std::string_view text, std::size_t walk_start) : text_(text), known_start_(walk_start) {}

  // pos must not lie before the last position asked about or restarted at.
  bool is_char_start(std::size_t pos);
  // Starts a new walk at pos, which then counts as a character start.
  void restart_at(std::size_t pos) { known_start_ = pos; }

 private:
  std::string_view text_;
  std::size_t known_start_;
};

// Finds the occurrences of a non-empty sought text that begin at character
// starts. Candidates come from memmem/memchr; each is then checked against the
// character walk, so the scan runs at close to memory speed on most texts.
class OccurrenceScanner {
 public:
  static constexpr std::size_t none = std::string_view::npos;

  OccurrenceScanner(std::string_view text, std::string_view sought, std::size_t walk_start, bool fold_case);

  // The next occurrence after the previous one (overlapping allowed), or none.
  std::size_t next();
  // Continues the scan at pos as if a new walk began there (pos counts as a
  // character start); used after an occurrence that was consumed whole.
  void resume_at(std::size_t pos);

 private:
  std::size_t next_candidate(std::size_t from);
  std::size_t next_exact_candidate(std::size_t from) const;
  std::size_t next_folded_candidate(std::size_t from);
  std::size_t next_anchor_letter(std::size_t from);

  std::string_view text_;
  std::string_view sought_;
  bool fold_case_;
  CharStartTracker tracker_;
  std::size_t search_from_;
  // Case-folded search: candidates come from one byte of sought (the first that
  // is not a letter, else the first letter, then in either case).
  std::size_t anchor_index_ = 0;
  bool anchor_is_letter_ = false;
  std::size_t next_lower_ = 0;  // cached memchr results for a letter anchor
  std::size_t next_upper_ = 0;
  bool lower_valid_ = false;
  bool upper_valid_ = false;
};

}  // namespace quorvel::text::detail
