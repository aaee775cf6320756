// Replacing matches in the ECMAScript replacement dialect: $$, $&, $`, $',
// $1..$99; anything else after "$" stays as written.
#pragma once

#include <string>
#include <string_view>

#include "script/regex_engine.h"

namespace quorvel::script {

// subject with every match of matches replaced; all three in UTF-8.
std::string replace_matches(std::string_view subject, const MatchList& matches, std::string_view replacement);

}  // namespace quorvel::script
