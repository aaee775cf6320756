#include "text/icu_conversion.h"

#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>

#include <memory>
#include <vector>

namespace quorvel::text::detail {

namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterHandle = std::unique_ptr<UConverter, ConverterCloser>;

ConverterHandle open_converter(const char* name, const char* substitute) {
  UErrorCode status = U_ZERO_ERROR;
  ConverterHandle converter(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  if (substitute) ucnv_setSubstChars(converter.get(), substitute, 1, &status);
  return converter;
}

struct UsetCloser {
  void operator()(USet* set) const { uset_close(set); }
};

// The characters windows-936 maps both ways; read-only once built, so shared.
const USet* gbk_characters() {
  static const std::unique_ptr<USet, UsetCloser> set = [] {
    std::unique_ptr<USet, UsetCloser> characters(uset_openEmpty());
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getUnicodeSet(gbk_converter(), characters.get(), UCNV_ROUNDTRIP_SET, &status);
    uset_freeze(characters.get());
    return characters;
  }();
  return set.get();
}

}  // namespace

UConverter* gbk_converter() {
  thread_local const ConverterHandle converter = open_converter("windows-936", "?");
  return converter.get();
}

UConverter* utf8_converter() {
  thread_local const ConverterHandle converter = open_converter("UTF-8", nullptr);
  return converter.get();
}

namespace {

// Runs one ICU conversion call (ucnv_toUnicode or ucnv_fromUnicode) over the
// whole input, growing the output while ICU reports that it is full.
template <typename Output, typename Input, typename Convert>
Output convert_all(std::basic_string_view<Input> input, std::size_t first_guess, Convert convert) {
  Output output(first_guess, {});
  const Input* source = input.data();
  const Input* const source_end = input.data() + input.size();
  std::size_t written = 0;
  for (;;) {
    auto* target = output.data() + written;
    UErrorCode status = U_ZERO_ERROR;
    convert(&target, output.data() + output.size(), &source, source_end, &status);
    written = static_cast<std::size_t>(target - output.data());
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
    output.resize(output.size() * 2);
  }
  output.resize(written);
  return output;
}

}  // namespace

std::u16string decode_to_utf16(UConverter* converter, std::string_view bytes) {
  if (converter == nullptr || bytes.empty()) return {};
  ucnv_resetToUnicode(converter);
  return convert_all<std::u16string>(bytes, bytes.size() + 8,
                                     [converter](UChar** target, const UChar* target_end, const char** source,
                                                 const char* source_end, UErrorCode* status) {
                                       ucnv_toUnicode(converter, target, target_end, source, source_end,
                                                      nullptr, true, status);
                                     });
}

std::string encode_from_utf16(UConverter* converter, std::u16string_view units) {
  if (converter == nullptr || units.empty()) return {};
  ucnv_resetFromUnicode(converter);
  return convert_all<std::string>(
      units, units.size() * static_cast<std::size_t>(ucnv_getMaxCharSize(converter)) + 8,
      [converter](char** target, const char* target_end, const UChar** source, const UChar* source_end,
                  UErrorCode* status) {
        ucnv_fromUnicode(converter, target, target_end, source, source_end, nullptr, true, status);
      });
}

// Canonical composition limited to pairs whose result GBK holds. A full NFC pass
// would also replace the CJK compatibility ideographs GBK contains by their
// unified forms, so GBK text would not come back unchanged.
void compose_for_gbk(std::u16string& units) {
  bool may_hold_marks = false;
  for (const char16_t unit : units) may_hold_marks |= unit >= 0x300;
  if (!may_hold_marks) return;

  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) return;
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

std::string utf16_units_to_gbk(std::u16string units) {
  compose_for_gbk(units);
  return encode_from_utf16(gbk_converter(), units);
}

}  // namespace quorvel::text::detail
