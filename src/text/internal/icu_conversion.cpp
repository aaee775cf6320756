// The code-page service on ICU. Converters are costly to open and are
// therefore kept open per thread.
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "conversion.h"
#include "text/c_handle.h"
#include "text/large_buffer.h"
#include "unit_counts.h"

namespace quorvel::text::detail {

namespace {

using ConverterHandle = CHandle<UConverter, ucnv_close>;

// Opens a converter by name, nothing when ICU does not know it; `substitute`
// (one byte) replaces what the target cannot hold.
ConverterHandle open_converter(const char* name, const char* substitute) {
  UErrorCode status = U_ZERO_ERROR;
  ConverterHandle converter(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  if (substitute) ucnv_setSubstChars(converter.get(), substitute, 1, &status);
  return converter;
}

// windows-936 (GBK with 0x80 as the euro sign); every character it cannot hold,
// default-ignorable ones included, becomes "?".
UConverter* gbk_converter();

using UsetHandle = CHandle<USet, uset_close>;

// The characters windows-936 maps both ways; read-only once built, so shared.
const USet* gbk_characters() {
  static const UsetHandle set = [] {
    UsetHandle characters(uset_openEmpty());
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getUnicodeSet(gbk_converter(), characters.get(), UCNV_ROUNDTRIP_SET, &status);
    uset_freeze(characters.get());
    return characters;
  }();
  return set.get();
}

const UNormalizer2* nfc_normalizer() {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  return U_SUCCESS(status) ? nfc : nullptr;
}

// Every character that compose_for_gbk can join to the one before it: the
// second half of each GBK character that composes from a pair. A text without
// any of them comes through composition unchanged, so the pass can be skipped.
const USet* gbk_joining_characters() {
  static const UsetHandle set = [] {
    UsetHandle joining(uset_openEmpty());
    const UNormalizer2* nfc = nfc_normalizer();
    const USet* gbk = gbk_characters();
    for (int32_t item = 0, count = uset_getItemCount(gbk); nfc != nullptr && item < count; ++item) {
      UChar32 first = 0;
      UChar32 last = 0;
      UErrorCode status = U_ZERO_ERROR;
      if (uset_getItem(gbk, item, &first, &last, nullptr, 0, &status) != 0) continue;  // a string
      for (UChar32 c = first; c <= last; ++c) {
        UChar pair[4];
        status = U_ZERO_ERROR;
        const int32_t length = unorm2_getRawDecomposition(nfc, c, pair, 4, &status);
        if (U_FAILURE(status) || length < 2) continue;
        int32_t i = 0;
        UChar32 a;
        UChar32 b;
        U16_NEXT(pair, i, length, a);
        if (i == length) continue;
        U16_NEXT(pair, i, length, b);
        if (i == length && unorm2_composePair(nfc, a, b) == c) uset_add(joining.get(), b);
      }
    }
    uset_freeze(joining.get());
    return joining;
  }();
  return set.get();
}

// Output is produced into a small buffer that stays in cache and appended to
// the result, which is reserved once from an estimate instead of being
// allocated (and zero-filled) at the worst-case size.
constexpr std::size_t chunk_units = 8192;
constexpr std::size_t chunk_bytes = 32768;

void make_room(std::string& out, std::size_t more) {
  if (out.capacity() - out.size() < more) reserve_large(out, std::max(out.size() + more, 2 * out.capacity()));
}

void make_room(std::u16string& out, std::size_t more) {
  if (out.capacity() - out.size() < more) out.reserve(std::max(out.size() + more, 2 * out.capacity()));
}

// Runs one ICU conversion call (ucnv_toUnicode or ucnv_fromUnicode) over the
// whole input, a buffer-full at a time.
template <typename Output, std::size_t chunk, typename Input, typename Convert>
Output convert_all(std::basic_string_view<Input> input, std::size_t expected_size, Convert convert) {
  Output output;
  make_room(output, expected_size);
  typename Output::value_type buffer[chunk];
  const Input* source = input.data();
  const Input* const source_end = input.data() + input.size();
  for (;;) {
    auto* target = buffer;
    UErrorCode status = U_ZERO_ERROR;
    convert(&target, buffer + chunk, &source, source_end, &status);
    const auto written = static_cast<std::size_t>(target - buffer);
    make_room(output, written);
    output.append(buffer, written);
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
  }
  return output;
}

// ICU's own substitution leaves out the default-ignorable characters (zero-width
// spaces and joiners, direction marks, the byte-order mark) that the target
// cannot hold. Here they become the substitute like every other character, so
// nothing vanishes from a text unseen.
void substitute_every_unmappable(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                                 UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close or clone: nothing to write
  *status = U_ZERO_ERROR;
  ucnv_cbFromUWriteSub(args, 0, status);
}

ConverterHandle open_gbk_converter() {
  ConverterHandle converter = open_converter("windows-936", "?");
  UErrorCode status = U_ZERO_ERROR;
  if (converter)
    ucnv_setFromUCallBack(converter.get(), substitute_every_unmappable, nullptr, nullptr, nullptr, &status);
  return converter;
}

UConverter* gbk_converter() {
  thread_local const ConverterHandle converter = open_gbk_converter();
  return converter.get();
}

UConverter* utf8_converter() {
  thread_local const ConverterHandle converter = open_converter("UTF-8", nullptr);
  return converter.get();
}

// The whole input, zero bytes included. Bytes the converter cannot read become
// its substitution character (U+FFFD for GBK and UTF-8).
std::u16string decode_to_utf16(UConverter* converter, std::string_view bytes) {
  if (converter == nullptr || bytes.empty()) return {};
  ucnv_resetToUnicode(converter);
  // At most one unit per byte for GBK and UTF-8.
  return convert_all<std::u16string, chunk_units>(
      bytes, bytes.size(),
      [converter](UChar** target, const UChar* target_end, const char** source, const char* source_end,
                  UErrorCode* status) {
        ucnv_toUnicode(converter, target, target_end, source, source_end, nullptr, true, status);
      });
}

std::string encode_from_utf16(UConverter* converter, std::u16string_view units) {
  if (converter == nullptr || units.empty()) return {};
  ucnv_resetFromUnicode(converter);
  // One byte per ASCII unit and at most two per other unit for GBK, three for UTF-8.
  std::size_t expected_size = units.size() + count_at_least(units, 0x80);
  if (ucnv_getMaxCharSize(converter) >= 3) expected_size += count_at_least(units, 0x800);
  return convert_all<std::string, chunk_bytes>(
      units, expected_size,
      [converter](char** target, const char* target_end, const UChar** source, const UChar* source_end,
                  UErrorCode* status) {
        ucnv_fromUnicode(converter, target, target_end, source, source_end, nullptr, true, status);
      });
}

// Bytes in one charset to bytes in another through a small UTF-16 buffer, with
// the same result as decoding and then encoding the whole text.
// `expected_size` is a guess at the output size; a wrong guess costs time only.
std::string convert_bytes(UConverter* to, UConverter* from, std::string_view bytes,
                          std::size_t expected_size) {
  if (to == nullptr || from == nullptr || bytes.empty()) return {};
  std::string output;
  make_room(output, expected_size);
  char buffer[chunk_bytes];
  UChar pivot[chunk_units];
  UChar* pivot_source = pivot;
  UChar* pivot_target = pivot;
  const char* source = bytes.data();
  const char* const source_end = bytes.data() + bytes.size();
  // The pivot keeps what ICU has decoded but not yet encoded from one call to
  // the next; only the first call resets the converters.
  for (bool first = true;; first = false) {
    char* target = buffer;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_convertEx(to, from, &target, buffer + chunk_bytes, &source, source_end, pivot, &pivot_source,
                   &pivot_target, pivot + chunk_units, first, true, &status);
    const auto written = static_cast<std::size_t>(target - buffer);
    make_room(output, written);
    output.append(buffer, written);
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
  }
  return output;
}

// Canonical composition limited to pairs whose result GBK holds. A full NFC pass
// would also replace the CJK compatibility ideographs GBK contains by their
// unified forms, so GBK text would not come back unchanged.
void compose_for_gbk(std::u16string& units) {
  char16_t highest = 0;
  for (const char16_t unit : units) highest = std::max(highest, unit);
  if (highest < 0x300) return;
  if (units.size() <= INT32_MAX &&
      uset_span(gbk_joining_characters(), units.data(), static_cast<int32_t>(units.size()),
                USET_SPAN_NOT_CONTAINED) == static_cast<int32_t>(units.size()))
    return;

  const UNormalizer2* nfc = nfc_normalizer();
  if (nfc == nullptr) return;
  const USet* gbk = gbk_characters();

  std::vector<UChar32> composed;
  composed.reserve(units.size());
  std::size_t starter = 0;
  bool have_starter = false;
  int last_class = 0;  // of the last character kept; 0 when that is the starter itself
  for (std::size_t i = 0; i < units.size();) {
    UChar32 c;
    U16_NEXT(units.data(), i, units.size(), c);
    const int c_class = unorm2_getCombiningClass(nfc, c);
    // A mark joins the starter unless a kept mark of the same or higher class
    // (or another starter) lies between them.
    if (have_starter && (last_class == 0 || last_class < c_class)) {
      const UChar32 pair = unorm2_composePair(nfc, composed[starter], c);
      if (pair >= 0 && uset_contains(gbk, pair)) {
        composed[starter] = pair;
        continue;
      }
    }
    if (c_class == 0) {
      starter = composed.size();
      have_starter = true;
      last_class = 0;
    } else {
      last_class = c_class;
    }
    composed.push_back(c);
  }

  std::u16string result;
  result.reserve(units.size());
  for (const UChar32 c : composed) {
    if (U_IS_BMP(c)) {
      result.push_back(static_cast<char16_t>(c));
    } else {
      result.push_back(static_cast<char16_t>(U16_LEAD(c)));
      result.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
  }
  units = std::move(result);
}

// False when compose_for_gbk would leave the UTF-8 text unchanged: it holds no
// character that joins a preceding one into a GBK character.
bool utf8_may_compose_for_gbk(std::string_view utf8) {
  // Joining characters lie at U+0300 and above, whose UTF-8 forms begin with
  // 0xCC or higher; most texts hold no such byte, and this check is cheap.
  unsigned char highest = 0;
  for (const char c : utf8) highest = std::max(highest, static_cast<unsigned char>(c));
  if (highest < 0xCC) return false;
  // ICU's span stops at the first joining character; a text too long for its
  // 32-bit lengths simply takes the composing path.
  return utf8.size() > INT32_MAX ||
         uset_spanUTF8(gbk_joining_characters(), utf8.data(), static_cast<int32_t>(utf8.size()),
                       USET_SPAN_NOT_CONTAINED) != static_cast<int32_t>(utf8.size());
}

UConverter* converter_for(Encoding encoding) {
  return encoding == Encoding::gbk ? gbk_converter() : utf8_converter();
}

}  // namespace

std::u16string decode(Encoding encoding, std::string_view bytes) {
  return decode_to_utf16(converter_for(encoding), bytes);
}

std::string encode(Encoding encoding, std::u16string_view units) {
  return encode_from_utf16(converter_for(encoding), units);
}

std::string compose_to_gbk(std::u16string units) {
  compose_for_gbk(units);
  return encode_from_utf16(gbk_converter(), units);
}

std::string gbk_to_utf8(std::string_view gbk) {
  // Three UTF-8 bytes for each two-byte character, one for each ASCII byte; only
  // the euro sign and invalid bytes take more.
  return convert_bytes(utf8_converter(), gbk_converter(), gbk,
                       gbk.size() + count_at_least(gbk, 0x80) / 2 + 16);
}

std::string utf8_to_gbk(std::string_view utf8) {
  if (utf8_may_compose_for_gbk(utf8)) return compose_to_gbk(decode_to_utf16(utf8_converter(), utf8));
  // Never more bytes than the UTF-8 form, and at most two for each three-byte
  // character.
  return convert_bytes(gbk_converter(), utf8_converter(), utf8,
                       utf8.size() - count_at_least(utf8, 0xE0) + 16);
}

bool is_utf8(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  UErrorCode status = U_ZERO_ERROR;
  int32_t units = 0;
  u_strFromUTF8(nullptr, 0, &units, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

std::optional<std::u16string> decode_charset(std::string_view bytes, std::string_view name) {
  // ICU reads options after a comma in a converter name; the caller lets only
  // plain names through.
  const ConverterHandle converter = open_converter(std::string(name).c_str(), nullptr);
  if (!converter) return std::nullopt;
  return decode_to_utf16(converter.get(), bytes);
}

bool joins_previous_in_gbk(char32_t character) {
  const auto c = static_cast<UChar32>(character);
  const UNormalizer2* nfc = nfc_normalizer();
  return (nfc != nullptr && unorm2_getCombiningClass(nfc, c) != 0) ||
         uset_contains(gbk_joining_characters(), c);
}

}  // namespace quorvel::text::detail
