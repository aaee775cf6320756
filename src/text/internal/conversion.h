// The platform's code-page service behind one interface: ICU on Linux, the
// Windows conversion functions on Windows. The build picks the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::text::detail {

enum class Encoding { gbk, utf8 };

// The whole input, zero bytes included. Bytes that do not read as a character
// become the platform's substitute (U+FFFD, or "?" for GBK on Windows).
std::u16string decode(Encoding encoding, std::string_view bytes);
// Characters GBK cannot hold become "?", never a look-alike; a lone surrogate
// becomes U+FFFD in UTF-8. Nothing is composed.
std::string encode(Encoding encoding, std::u16string_view units);
// GBK with a base and its combining marks joined into the precomposed
// character wherever GBK holds it, as the platform's composite check does.
std::string compose_to_gbk(std::u16string units);

// The same results as going through UTF-16 with the functions above (and
// compose_to_gbk for the way into GBK), without holding the whole UTF-16 text.
std::string gbk_to_utf8(std::string_view gbk);
std::string utf8_to_gbk(std::string_view utf8);

bool is_utf8(std::string_view bytes);

// A combining mark, or a character compose_to_gbk can join to the one before it.
bool joins_previous_in_gbk(char32_t character);

// Decodes by a charset name that pages declare (a plain name, already checked,
// that is none of GBK's); nothing when the platform does not know the name.
std::optional<std::u16string> decode_charset(std::string_view bytes, std::string_view name);

}  // namespace quorvel::text::detail
