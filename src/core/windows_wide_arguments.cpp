/*
 * Converts each argument after the program's name to UTF-8 and keeps a C string pointer to it.
 */
#include "core/wide_arguments.h"
#include "text/code_page.h"

namespace quorvel::core {

WideArguments::WideArguments(int argc, const wchar_t* const* argv) {
  for (int i = 1; i < argc; ++i) {
    std::u16string units;
    for (const wchar_t* unit = argv[i]; *unit; ++unit) units.push_back(static_cast<char16_t>(*unit));
    texts_.push_back(text::utf16_to_multibyte(text::utf16_bytes(units), text::code_page_utf8).str());
  }
  // Taken only once texts_ is complete: growing the vector moves its strings, which can invalidate
  // earlier pointers.
  for (const std::string& text : texts_) pointers_.push_back(text.c_str());
}

}  // namespace quorvel::core
