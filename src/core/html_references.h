// HTML character references in an address written in a page: &amp; in an
// href stands for &, and the address sent must hold the character.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::core {

// UTF-8 text with each reference ending in ";" replaced by its character:
// decimal (&#38;) and hexadecimal (&#x26;) ones, and the named ones that
// stand for ASCII characters or the no-break space. Any other "&" stays as it
// stands; a number that names no character becomes U+FFFD, as browsers read it.
std::string decode_character_references(std::string_view utf8);

}  // namespace quorvel::core
