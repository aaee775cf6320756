// The status code of a response, read from its raw header block.
#pragma once

#include <string_view>

namespace quorvel::core {

// The three digits after "HTTP/1.1 "; 0 when there is no status line.
int status_code_of(std::string_view raw_headers);

}  // namespace quorvel::core
