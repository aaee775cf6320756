#include "core/link_finder.h"

#include <vector>

#include "text/case.h"
#include "text/character_class.h"

namespace quorvel::core {
namespace {

// Stands on the stack of open partners for any opening quote (“ ‘ « ...):
// Unicode pairs brackets but not quotes, so any final quote closes it.
constexpr char32_t any_final_quote = 0xFFFFFFFF;

bool is_ascii_alnum(unsigned char c) { return text::is_ascii_letter(c) || (c >= '0' && c <= '9'); }

// Characters no address holds, and the sentence marks of scripts other than
// ASCII, which nobody writes inside an address.
bool ends_any_link(char32_t c) {
  if (c == '<' || c == '>' || c == '"') return true;
  const text::CharacterClass type = text::character_class(c);
  return type.breaks_text || (c >= 0x80 && type.ends_sentence);
}

// ASCII sentence marks and the apostrophe belong to an address inside it
// (example.com, host:8080, ?a=1;b, it's) but not at its end.
bool is_trailing_mark(unsigned char c) {
  return c == '\'' || (c < 0x80 && text::character_class(c).ends_sentence);
}

// Brackets and quotes keep a link going while they pair up inside it.
class Partners {
 public:
  // False when `c` closes a partner that is not open: the link ends before it.
  bool take(char32_t c) {
    if (c == '\'') return take_apostrophe();
    const text::CharacterClass type = text::character_class(c);
    switch (type.pairing) {
      case text::Pairing::opens_bracket:
        open_.push_back(type.partner);
        return true;
      case text::Pairing::opens_quote:
        open_.push_back(any_final_quote);
        return true;
      case text::Pairing::closes_bracket:
        return close(c);
      case text::Pairing::closes_quote:
        return close(any_final_quote);
      case text::Pairing::none:
        return true;
    }
    return true;
  }

 private:
  bool take_apostrophe() {
    if (!close('\'')) open_.push_back('\'');
    return true;
  }

  bool close(char32_t expected) {
    if (open_.empty() || open_.back() != expected) return false;
    open_.pop_back();
    return true;
  }

  std::vector<char32_t> open_;
};

// The length of "http://" or "https://" (any letter case) ending at `colon`
// where "://" starts, or 0; the scheme must not be the tail of a longer word.
std::size_t scheme_length(std::string_view text, std::size_t colon) {
  for (const std::string_view scheme : {"https", "http"}) {
    if (colon < scheme.size()) continue;
    const std::size_t start = colon - scheme.size();
    if (!text::equal_ignoring_ascii_case(text.substr(start, scheme.size()), scheme)) continue;
    if (start > 0 && is_ascii_alnum(static_cast<unsigned char>(text[start - 1]))) return 0;
    return scheme.size() + 3;
  }
  return 0;
}

// Where the link whose host starts at `host` ends.
std::size_t link_end(std::string_view text, std::size_t host) {
  Partners partners;
  std::size_t end = host;
  while (end < text.size()) {
    const std::optional<text::Utf8Character> c = text::utf8_character_at(text, end);
    if (!c || ends_any_link(c->value) || !partners.take(c->value)) break;
    end = c->next;
  }
  while (end > host && is_trailing_mark(static_cast<unsigned char>(text[end - 1]))) --end;
  return end;
}

// A host starts with a letter or digit of any script, or "[" of an IPv6 address.
bool starts_host(std::string_view text, std::size_t host) {
  const std::optional<text::Utf8Character> c = text::utf8_character_at(text, host);
  return c && (c->value == '[' || text::character_class(c->value).letter_or_digit);
}

}  // namespace

std::vector<LinkSpan> find_links(std::string_view utf8_text) {
  std::vector<LinkSpan> spans;
  std::size_t from = 0;
  while (true) {
    const std::size_t colon = utf8_text.find("://", from);
    if (colon == std::string_view::npos) break;
    const std::size_t host = colon + 3;
    from = host;
    const std::size_t scheme = scheme_length(utf8_text, colon);
    if (scheme == 0 || host == utf8_text.size() || !starts_host(utf8_text, host)) continue;
    const std::size_t start = host - scheme;
    if (!spans.empty() && start < spans.back().offset + spans.back().length) continue;
    const std::size_t end = link_end(utf8_text, host);
    if (end == host) continue;
    spans.push_back({start, end - start});
    from = end;
  }
  return spans;
}

std::string replace_links(std::string_view text, const std::vector<LinkSpan>& spans,
                          const std::vector<std::optional<std::string>>& replacements) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const LinkSpan& span = spans[i];
    out.append(text.substr(copied, span.offset - copied));
    const bool replaced = i < replacements.size() && replacements[i];
    out.append(replaced ? std::string_view(*replacements[i]) : span.in(text));
    copied = span.offset + span.length;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace quorvel::core
