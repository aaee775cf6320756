/*
 * Runs a regular expression over GBK text and answers questions about the result. One call to
 * execute does all the matching and stores the outcome; the other methods only read it, so they
 * give empty text or zero before the first run. Matching works on UTF-8, and texts and positions
 * are converted back to GBK on the way out.
 */
#include "script/regex_object.h"

#include <optional>
#include <string>

#include "script/regex_engine.h"
#include "script/regex_replacement.h"
#include "text/code_page.h"
#include "text/replace.h"

namespace quorvel::script {

struct RegexState {
  text::Text pattern;
  std::string subject;               // UTF-8
  // Holds byte offsets into subject, so the two must stay together and subject must not change.
  std::optional<MatchList> matches;  // nothing when the expression could not run
};

namespace {

// The 0-based GBK byte offset of a UTF-8 byte offset in subject.
int gbk_offset(std::string_view subject, std::size_t utf8_offset) {
  // Converts the prefix and counts its bytes: after "a" and one Chinese character, UTF-8 offset 4
  // becomes GBK offset 3.
  return static_cast<int>(text::utf8_to_gbk(subject.substr(0, utf8_offset)).size());
}

// match and group count from 1, group 0 being the whole match.
text::Text group_text(const RegexState* state, int match, int group, int* position) {
  std::optional<std::string_view> found;
  if (state && state->matches && match >= 1) found = state->matches->group(state->subject, match - 1, group);
  // The found view points into subject, so subtracting the pointers gives its byte offset, even
  // for an empty match.
  if (position) *position = found ? gbk_offset(state->subject, found->data() - state->subject.data()) : -1;
  return found ? text::utf8_to_gbk(*found) : text::Text();
}

}  // namespace

bool RegexObject::execute(std::string_view pattern, std::string_view subject, bool case_sensitive,
                          bool multiline, bool global, bool quote_marker) {
  auto state = std::make_shared<RegexState>();
  const text::Text pattern_text(pattern);
  state->pattern = quote_marker ? text::replace_quote_marker(pattern_text) : pattern_text;
  state->subject = text::gbk_to_utf8(text::Text(subject)).str();
  state->matches = find_matches(text::gbk_to_utf8(state->pattern).view(), state->subject,
                                {case_sensitive, multiline, global});
  // A failed run also replaces the earlier state, so old matches disappear while pattern() returns
  // the new pattern. Finding no match still counts as success.
  state_ = std::move(state);
  return state_->matches.has_value();
}

text::Text RegexObject::pattern() const { return state_ ? state_->pattern : text::Text(); }

text::Text RegexObject::replace(std::string_view replacement) const {
  if (!state_ || !state_->matches) return {};
  const text::Text replacement_utf8 = text::gbk_to_utf8(text::Text(replacement));
  return text::utf8_to_gbk(replace_matches(state_->subject, *state_->matches, replacement_utf8.view()));
}

int RegexObject::match_count() const { return state_ && state_->matches ? state_->matches->size() : 0; }

text::Text RegexObject::match_text(int index, int* position) const {
  return group_text(state_.get(), index, 0, position);
}

text::Text RegexObject::submatch_text(int index, int sub_index, int* position) const {
  // Group 0 would return the whole match, so it is refused here.
  if (sub_index < 1) {
    if (position) *position = -1;
    return {};
  }
  return group_text(state_.get(), index, sub_index, position);
}

// Counts the groups in the pattern, including those that took no part: (a)|(b) on "a" gives 2.
int RegexObject::submatch_count() const { return match_count() > 0 ? state_->matches->group_count : 0; }

}  // namespace quorvel::script
