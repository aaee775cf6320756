// The code-page service on Windows: MultiByteToWideChar and
// WideCharToMultiByte with code pages 936 and 65001, the composite check for
// the way into GBK, NormalizeString to learn which characters compose.
#include <windows.h>

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

#include "conversion.h"
#include "text/case.h"
#include "text/large_buffer.h"

namespace quorvel::text::detail {

namespace {

constexpr UINT gbk_code_page = 936;

// Texts are converted a piece at a time: the Windows calls take int lengths,
// and the UTF-16 between two code pages stays small.
constexpr std::size_t piece_size = 65536;
// A body declared in another charset is read in one call up to this length.
constexpr std::size_t single_call_limit = std::size_t{1} << 30;
// How far back from a piece's end to look for a place that no character spans.
constexpr std::size_t split_window = 256;

UINT code_page_of(Encoding encoding) { return encoding == Encoding::gbk ? gbk_code_page : CP_UTF8; }

// Best-fit mappings would write a look-alike (À as à, ∕ as /) where GBK has no
// such character; "?" is what such a character becomes instead.
DWORD encode_flags(UINT code_page, bool compose) {
  if (code_page == CP_UTF8) return 0;  // the only flag UTF-8 takes is an error check
  return WC_NO_BEST_FIT_CHARS | (compose ? WC_COMPOSITECHECK : 0);
}

bool is_lead_byte(UINT code_page, unsigned char byte) {
  if (code_page == gbk_code_page) return byte >= 0x81 && byte <= 0xFE;
  return IsDBCSLeadByteEx(code_page, byte) != 0;
}

// The end of the next piece of bytes in a code page of one or two bytes a
// character: a lead byte takes the byte after it, whatever it is, as Windows
// reads them.
std::size_t double_byte_piece_end(UINT code_page, std::string_view bytes, std::size_t from) {
  if (bytes.size() - from <= piece_size) return bytes.size();
  std::size_t i = from;
  while (i < from + piece_size - 1)
    i += is_lead_byte(code_page, static_cast<unsigned char>(bytes[i])) ? 2 : 1;
  return i;
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The UTF-8 character that starts at `at` is one the composite check may join
// to the character before it.
bool utf8_joins_previous(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return false;
  const std::size_t length = std::min<std::size_t>(lead >= 0xF0   ? 4
                                                   : lead >= 0xE0 ? 3
                                                                  : 2,
                                                   bytes.size() - at);
  wchar_t unit = 0;
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data() + at, static_cast<int>(length),
                             &unit, 1) == 1 &&
         joins_previous_in_gbk(static_cast<char32_t>(unit));
}

// The end of the next piece of UTF-8 bytes: near the end of a full piece,
// before a character that neither continues the one before it nor joins it;
// else before the last character start.
std::size_t utf8_piece_end(std::string_view bytes, std::size_t from) {
  if (bytes.size() - from <= piece_size) return bytes.size();
  const std::size_t limit = from + piece_size;
  for (std::size_t i = limit; i > limit - split_window; --i)
    if (!is_continuation(static_cast<unsigned char>(bytes[i])) && !utf8_joins_previous(bytes, i)) return i;
  std::size_t i = limit;
  while (i > limit - 4 && is_continuation(static_cast<unsigned char>(bytes[i]))) --i;
  return i;
}

// The end of the next piece of UTF-16 units: near the end of a full piece,
// before a unit that is neither the second of a surrogate pair nor joins the
// one before it; else never inside a surrogate pair.
std::size_t units_piece_end(std::u16string_view units, std::size_t from) {
  if (units.size() - from <= piece_size) return units.size();
  const std::size_t limit = from + piece_size;
  const auto low_surrogate = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
  for (std::size_t i = limit; i > limit - split_window; --i)
    if (!low_surrogate(units[i]) && !joins_previous_in_gbk(units[i])) return i;
  return low_surrogate(units[limit]) ? limit - 1 : limit;
}

std::size_t piece_end(UINT code_page, std::string_view bytes, std::size_t from) {
  return code_page == CP_UTF8 ? utf8_piece_end(bytes, from) : double_byte_piece_end(code_page, bytes, from);
}

void append_decoded(std::u16string& out, UINT code_page, std::string_view piece) {
  if (piece.empty()) return;
  const std::size_t before = out.size();
  // Never more units than bytes in GBK or UTF-8.
  out.resize(before + piece.size());
  const int written =
      MultiByteToWideChar(code_page, 0, piece.data(), static_cast<int>(piece.size()),
                          reinterpret_cast<wchar_t*>(out.data() + before), static_cast<int>(piece.size()));
  out.resize(before + static_cast<std::size_t>(std::max(written, 0)));
}

void append_encoded(std::string& out, UINT code_page, std::u16string_view piece, bool compose) {
  if (piece.empty()) return;
  const auto* units = reinterpret_cast<const wchar_t*>(piece.data());
  const auto length = static_cast<int>(piece.size());
  const DWORD flags = encode_flags(code_page, compose);
  const int needed = WideCharToMultiByte(code_page, flags, units, length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return;
  const std::size_t before = out.size();
  if (out.capacity() - before < static_cast<std::size_t>(needed))
    reserve_large(out, std::max(before + static_cast<std::size_t>(needed), 2 * out.capacity()));
  out.resize(before + static_cast<std::size_t>(needed));
  const int written =
      WideCharToMultiByte(code_page, flags, units, length, out.data() + before, needed, nullptr, nullptr);
  out.resize(before + static_cast<std::size_t>(std::max(written, 0)));
}

std::u16string decode_bytes(UINT code_page, std::string_view bytes) {
  std::u16string units;
  for (std::size_t from = 0; from < bytes.size();) {
    const std::size_t end = piece_end(code_page, bytes, from);
    append_decoded(units, code_page, bytes.substr(from, end - from));
    from = end;
  }
  return units;
}

std::string encode_units(UINT code_page, std::u16string_view units, bool compose) {
  std::string out;
  for (std::size_t from = 0; from < units.size();) {
    const std::size_t end = units_piece_end(units, from);
    append_encoded(out, code_page, units.substr(from, end - from), compose);
    from = end;
  }
  return out;
}

// Bytes in one code page to bytes in another through UTF-16, a piece at a time.
std::string recode(std::string_view bytes, Encoding from_encoding, Encoding to_encoding, bool compose) {
  std::string out;
  std::u16string units;
  for (std::size_t from = 0; from < bytes.size();) {
    const std::size_t end = piece_end(code_page_of(from_encoding), bytes, from);
    units.clear();
    append_decoded(units, code_page_of(from_encoding), bytes.substr(from, end - from));
    append_encoded(out, code_page_of(to_encoding), units, compose);
    from = end;
  }
  return out;
}

// The characters that can follow a base and join it into a GBK character:
// every character after the first in the canonical decomposition of a GBK
// character (n and U+0301 for ń, か and U+3099 for が).
const std::bitset<0x10000>& gbk_joining_characters() {
  static const std::bitset<0x10000> joining = [] {
    std::bitset<0x10000> set;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
        wchar_t character = 0;
        if (MultiByteToWideChar(gbk_code_page, MB_ERR_INVALID_CHARS, pair, 2, &character, 1) != 1) continue;
        wchar_t decomposed[8];
        const int length = NormalizeString(NormalizationD, &character, 1, decomposed, 8);
        for (int i = 1; i < length; ++i) set.set(static_cast<std::size_t>(decomposed[i]));
      }
    }
    return set;
  }();
  return joining;
}

// A nonspacing mark by the platform's character types. Windows tells no
// combining classes; the nonspacing marks hold every mark that has one and
// that a composition takes, and a few more (Thai vowel signs), which only
// makes a caller careful where it need not be. Letters that carry a mark
// (é) are typed nonspacing too, and are left out as letters.
bool is_mark(char32_t character) {
  if (character > 0xFFFF) return false;  // none that the composite check joins
  const wchar_t unit = static_cast<wchar_t>(character);
  WORD type = 0;
  return GetStringTypeW(CT_CTYPE3, &unit, 1, &type) != 0 && (type & C3_NONSPACING) != 0 &&
         (type & C3_ALPHA) == 0;
}

struct NamedCodePage {
  std::string_view name;
  UINT code_page;
};

// The names pages declare, as browsers read them, and the code page each
// names. Latin-1 and ASCII are read as windows-1252, as browsers do.
constexpr NamedCodePage named_code_pages[] = {
    {"utf-8", CP_UTF8},     {"utf8", CP_UTF8},      {"unicode-1-1-utf-8", CP_UTF8},
    {"big5", 950},          {"big5-hkscs", 950},    {"cn-big5", 950},
    {"csbig5", 950},        {"x-x-big5", 950},      {"cp950", 950},
    {"shift_jis", 932},     {"shift-jis", 932},     {"sjis", 932},
    {"ms_kanji", 932},      {"csshiftjis", 932},    {"windows-31j", 932},
    {"x-sjis", 932},        {"cp932", 932},         {"euc-jp", 20932},
    {"x-euc-jp", 20932},    {"euc-kr", 949},        {"ks_c_5601-1987", 949},
    {"windows-949", 949},   {"cp949", 949},         {"gb18030", 54936},
    {"iso-8859-1", 1252},   {"latin1", 1252},       {"l1", 1252},
    {"us-ascii", 1252},     {"ascii", 1252},        {"iso-8859-2", 28592},
    {"iso-8859-3", 28593},  {"iso-8859-4", 28594},  {"iso-8859-5", 28595},
    {"iso-8859-6", 28596},  {"iso-8859-7", 28597},  {"iso-8859-8", 28598},
    {"iso-8859-9", 1254},   {"iso-8859-13", 28603}, {"iso-8859-15", 28605},
    {"windows-874", 874},   {"windows-1250", 1250}, {"windows-1251", 1251},
    {"windows-1252", 1252}, {"windows-1253", 1253}, {"windows-1254", 1254},
    {"windows-1255", 1255}, {"windows-1256", 1256}, {"windows-1257", 1257},
    {"windows-1258", 1258}, {"koi8-r", 20866},      {"koi8-u", 21866},
};

std::optional<UINT> code_page_named(std::string_view name) {
  for (const NamedCodePage& named : named_code_pages)
    if (equal_ignoring_ascii_case(name, named.name)) return named.code_page;
  return std::nullopt;
}

// UTF-16 is no code page of MultiByteToWideChar's; its units are the bytes in
// pairs (UTF-16 without an order named is little-endian, as browsers read it).
std::optional<std::u16string> decode_utf16(std::string_view bytes, std::string_view name) {
  const bool big_endian = equal_ignoring_ascii_case(name, "utf-16be");
  if (!big_endian && !equal_ignoring_ascii_case(name, "utf-16le") &&
      !equal_ignoring_ascii_case(name, "utf-16"))
    return std::nullopt;
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(big_endian ? first << 8 | second : second << 8 | first);
  }
  return units;
}

}  // namespace

std::u16string decode(Encoding encoding, std::string_view bytes) {
  return decode_bytes(code_page_of(encoding), bytes);
}

std::string encode(Encoding encoding, std::u16string_view units) {
  return encode_units(code_page_of(encoding), units, false);
}

std::string compose_to_gbk(std::u16string units) { return encode_units(gbk_code_page, units, true); }

std::string gbk_to_utf8(std::string_view gbk) { return recode(gbk, Encoding::gbk, Encoding::utf8, false); }

std::string utf8_to_gbk(std::string_view utf8) { return recode(utf8, Encoding::utf8, Encoding::gbk, true); }

bool is_utf8(std::string_view bytes) {
  for (std::size_t from = 0; from < bytes.size();) {
    const std::size_t end = utf8_piece_end(bytes, from);
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data() + from, static_cast<int>(end - from),
                            nullptr, 0) == 0)
      return false;
    from = end;
  }
  return true;
}

bool joins_previous_in_gbk(char32_t character) {
  return is_mark(character) || (character <= 0xFFFF && gbk_joining_characters().test(character));
}

std::optional<std::u16string> decode_charset(std::string_view bytes, std::string_view name) {
  if (auto units = decode_utf16(bytes, name)) return units;
  const std::optional<UINT> code_page = code_page_named(name);
  // A code page this Windows does not have is a name it does not know.
  if (!code_page || !IsValidCodePage(*code_page)) return std::nullopt;
  // In one call where the length allows: a piece could end inside one of
  // GB18030's four-byte characters, which no lead-byte walk tells apart.
  if (bytes.size() <= single_call_limit) {
    std::u16string units;
    append_decoded(units, *code_page, bytes);
    return units;
  }
  return decode_bytes(*code_page, bytes);
}

}  // namespace quorvel::text::detail
