/*
 * Keeps one header block and one body, those of the latest response. A status line arriving after
 * a completed block discards that block, and the body too unless the new status begins with 1.
 * Body bytes are only appended, so a response's header lines must come before its body.
 */
#include "http/response_collector.h"

#include <algorithm>

#include "text/large_buffer.h"

namespace quorvel::http {

namespace {

// An announced length is only a hint from the server: reserve no more than this.
constexpr std::int64_t max_reserved_body = std::int64_t{1} << 30;

bool is_status_line(std::string_view line) { return line.starts_with("HTTP/"); }

bool is_interim_status_line(std::string_view line) {
  const auto space = line.find(' ');
  return space != std::string_view::npos && space + 1 < line.size() && line[space + 1] == '1';
}

std::string_view without_line_ending(std::string_view line) {
  // The newline goes first, because the carriage return is last only once it is gone.
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

void ResponseCollector::add_header_line(std::string_view line) {
  line = without_line_ending(line);
  // True from the start, so anything before the first status line is dropped as well.
  if (block_complete_) {
    if (!is_status_line(line)) return;  // trailers after a chunked body belong to no header block
    block_.clear();
    block_complete_ = false;
    interim_ = is_interim_status_line(line);
    if (!interim_) {
      body_.clear();
      body_reserved_ = false;
    }
  }
  block_.append(line);
  block_.append("\r\n");
  if (line.empty()) {
    block_complete_ = true;
    if (!interim_) ++completed_responses_;
  }
}

void ResponseCollector::add_body(std::string_view data, std::int64_t expected_length) {
  // Reserving is tried once per response, on its first piece, even when the length is unknown.
  if (!body_reserved_) {
    body_reserved_ = true;
    if (expected_length > 0)
      text::reserve_large(body_, static_cast<std::size_t>(std::min(expected_length, max_reserved_body)));
  }
  body_.append(data);
}

}  // namespace quorvel::http
