// Host names between their Unicode and their ASCII (xn--) forms, by the
// UTS #46 rules browsers use, so a look-alike host can be shown in both.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::text {

// The ASCII form of a UTF-8 host name, in lower case; nothing when the name
// breaks the rules (a label too long, a forbidden character, ...).
std::optional<std::string> host_to_ascii(std::string_view utf8_host);
// The Unicode form (UTF-8) of a host name, ASCII or not; nothing when it
// breaks the rules.
std::optional<std::string> host_to_unicode(std::string_view host);

}  // namespace quorvel::text
