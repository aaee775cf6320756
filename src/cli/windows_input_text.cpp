/*
 * Passes UTF-8, and bytes that hold a NUL, through unchanged and converts the rest from GBK.
 */
#include "cli/input_text.h"
#include "text/code_page.h"

namespace quorvel::cli {

std::string input_text(std::string bytes) {
  if (bytes.find('\0') != std::string::npos || text::is_utf8(bytes)) return bytes;
  return text::gbk_to_utf8(bytes).str();
}

}  // namespace quorvel::cli
