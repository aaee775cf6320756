#include "gbk_scan.h"

#include <cstdint>
#include <cstring>

#include "find_bytes.h"
#include "text/case.h"

namespace quorvel::text::detail {

bool CharStartTracker::is_char_start(std::size_t pos) {
  if (pos == known_start_) return true;
  // Walk back over the run of bytes >= 0x80 just before pos. The byte before
  // that run is a one-byte character or a second byte, so the run itself begins
  // on a character start and its bytes pair up from there.
  std::size_t run_start = pos;
  // Eight bytes at a time while all eight are >= 0x80: text without any ASCII
  // can have runs as long as the text.
  constexpr std::uint64_t high_bits = 0x8080808080808080u;
  while (run_start - known_start_ >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text_.data() + run_start - 8, 8);
    if ((word & high_bits) != high_bits) break;
    run_start -= 8;
  }
  while (run_start > known_start_ && is_lead_byte(static_cast<unsigned char>(text_[run_start - 1])))
    --run_start;
  const bool starts = (pos - run_start) % 2 == 0;
  // Otherwise pos is the second byte of the character before it.
  known_start_ = starts ? pos : pos + 1;
  return starts;
}

OccurrenceScanner::OccurrenceScanner(std::string_view text, std::string_view sought, std::size_t walk_start,
                                     bool fold_case)
    : text_(text),
      sought_(sought),
      fold_case_(fold_case),
      tracker_(text, walk_start),
      search_from_(walk_start) {
  if (!fold_case_) return;
  anchor_index_ = 0;
  while (anchor_index_ < sought_.size() &&
         is_ascii_letter(static_cast<unsigned char>(sought_[anchor_index_])))
    ++anchor_index_;
  anchor_is_letter_ = anchor_index_ == sought_.size();
  if (anchor_is_letter_) anchor_index_ = 0;
}

std::size_t OccurrenceScanner::next() {
  for (;;) {
    const std::size_t candidate = next_candidate(search_from_);
    if (candidate == none) {
      search_from_ = text_.size();
      return none;
    }
    search_from_ = candidate + 1;
    if (tracker_.is_char_start(candidate)) return candidate;
  }
}

void OccurrenceScanner::resume_at(std::size_t pos) {
  tracker_.restart_at(pos);
  search_from_ = pos;
}

std::size_t OccurrenceScanner::next_candidate(std::size_t from) {
  if (from > text_.size() || text_.size() - from < sought_.size()) return none;
  return fold_case_ ? next_folded_candidate(from) : next_exact_candidate(from);
}

std::size_t OccurrenceScanner::next_exact_candidate(std::size_t from) const {
  if (sought_.size() > 1) {
    const std::size_t hit = find_bytes(text_.substr(from), sought_);
    return hit == std::string_view::npos ? none : from + hit;
  }
  const void* hit = std::memchr(text_.data() + from, sought_[0], text_.size() - from);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data()) : none;
}

std::size_t OccurrenceScanner::next_folded_candidate(std::size_t from) {
  const std::size_t last_candidate = text_.size() - sought_.size();
  while (from <= last_candidate) {
    std::size_t anchor;
    if (anchor_is_letter_) {
      anchor = next_anchor_letter(from + anchor_index_);
    } else {
      const void* hit =
          std::memchr(text_.data() + from + anchor_index_, sought_[anchor_index_], last_candidate - from + 1);
      anchor = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data()) : text_.size();
    }
    if (anchor >= text_.size()) return none;
    const std::size_t candidate = anchor - anchor_index_;
    if (candidate > last_candidate) return none;
    if (equal_ignoring_ascii_case(text_.substr(candidate, sought_.size()), sought_)) return candidate;
    from = candidate + 1;
  }
  return none;
}

// The next byte at or after from that is the anchor letter in either case; the
// text's size when there is none. Each case's last hit is kept so that a text
// full of one case does not make the other be searched again and again.
std::size_t OccurrenceScanner::next_anchor_letter(std::size_t from) {
  const auto find = [this, from](char letter) {
    const void* hit = std::memchr(text_.data() + from, letter, text_.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data()) : text_.size();
  };
  const auto letter = lower_ascii(static_cast<unsigned char>(sought_[anchor_index_]));
  if (!lower_valid_ || next_lower_ < from) {
    next_lower_ = find(static_cast<char>(letter));
    lower_valid_ = true;
  }
  if (!upper_valid_ || next_upper_ < from) {
    next_upper_ = find(static_cast<char>(upper_ascii(letter)));
    upper_valid_ = true;
  }
  return next_lower_ < next_upper_ ? next_lower_ : next_upper_;
}

}  // namespace quorvel::text::detail
