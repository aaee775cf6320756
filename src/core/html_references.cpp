/*
 * Replaces HTML character references in UTF-8 text by the characters they stand for. One pass
 * copies the stretches between references and leaves as written whatever is unknown, malformed or
 * lacks a nearby semicolon.
 */
#include "core/html_references.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace quorvel::core {
namespace {

// The named references of HTML that stand for a character an address may hold.
constexpr std::array<std::pair<std::string_view, UChar32>, 41> named_references{{
    {"amp", '&'},    {"AMP", '&'},    {"lt", '<'},     {"LT", '<'},     {"gt", '>'},     {"GT", '>'},
    {"quot", '"'},   {"QUOT", '"'},   {"apos", '\''},  {"nbsp", 0xA0},  {"excl", '!'},   {"num", '#'},
    {"dollar", '$'}, {"percnt", '%'}, {"lpar", '('},   {"rpar", ')'},   {"ast", '*'},    {"midast", '*'},
    {"plus", '+'},   {"comma", ','},  {"period", '.'}, {"sol", '/'},    {"colon", ':'},  {"semi", ';'},
    {"equals", '='}, {"quest", '?'},  {"commat", '@'}, {"lsqb", '['},   {"lbrack", '['}, {"bsol", '\\'},
    {"rsqb", ']'},   {"rbrack", ']'}, {"Hat", '^'},    {"lowbar", '_'}, {"grave", '`'},  {"lcub", '{'},
    {"lbrace", '{'}, {"verbar", '|'}, {"vert", '|'},   {"rcub", '}'},   {"rbrace", '}'},
}};

// The longest reference looked at, "&#x10FFFF;" and the longest name included.
constexpr std::size_t longest_reference = 12;

std::optional<UChar32> numbered(std::string_view digits) {
  int base = 10;
  if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
    base = 16;
    digits.remove_prefix(1);
  }
  // "&#;" and "&#x;" have no digits and stay as written.
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // Tested before `error`, because from_chars reads past the digits of a number too large:
  // "&#9999999999;" ends cleanly and becomes U+FFFD, while "&#12z;" stops early and is left alone.
  if (end != digits.data() + digits.size()) return std::nullopt;
  // Browsers read a NUL, a surrogate or a number past Unicode as the replacement character.
  if (error != std::errc() || value == 0 || value > 0x10FFFF || U_IS_SURROGATE(value)) return 0xFFFD;
  return static_cast<UChar32>(value);
}

// The character of the reference between "&" and ";", or nothing.
std::optional<UChar32> referenced(std::string_view name) {
  if (name.starts_with('#')) return numbered(name.substr(1));
  // Names match by exact case: "AMP" is listed, "Amp" is not.
  const auto* found = std::ranges::find(named_references, name, &std::pair<std::string_view, UChar32>::first);
  if (found == named_references.end()) return std::nullopt;
  return found->second;
}

void append_utf8(std::string& out, UChar32 c) {
  std::array<std::uint8_t, U8_MAX_LENGTH> bytes{};
  std::int32_t length = 0;
  // The macro checks nothing, so `c` must be a valid code point; numbered and the table yield no
  // others.
  U8_APPEND_UNSAFE(bytes.data(), length, c);
  out.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(length));
}

}  // namespace

std::string decode_character_references(std::string_view utf8) {
  std::string out;
  // A reference is longer than the UTF-8 of its character, so the output never outgrows this.
  out.reserve(utf8.size());
  std::size_t copied = 0;
  for (std::size_t amp = utf8.find('&'); amp != std::string_view::npos; amp = utf8.find('&', amp + 1)) {
    const std::size_t semicolon = utf8.substr(amp + 1, longest_reference).find(';');
    if (semicolon == std::string_view::npos) continue;
    const std::optional<UChar32> c = referenced(utf8.substr(amp + 1, semicolon));
    // The search goes on at the next "&", so "&&amp;" still becomes "&&".
    if (!c) continue;
    out.append(utf8.substr(copied, amp - copied));
    append_utf8(out, *c);
    // `semicolon` counts from after the "&": in "a&amp;b" amp is 1 and semicolon 3, so copying
    // resumes at 6. The search does too, so "&amp;lt;" gives "&lt;" and is not decoded twice.
    copied = amp + semicolon + 2;
    amp = copied - 1;
  }
  out.append(utf8.substr(copied));
  return out;
}

}  // namespace quorvel::core
