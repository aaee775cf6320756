// Gathers the header block and the body of the response a transfer ends with,
// as the header and body data arrive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/text.h"

namespace quorvel::http {

class ResponseCollector final {
 public:
  // One header line as received, with or without its line ending. A status
  // line after a completed block starts the next response's block.
  void add_header_line(std::string_view line);
  // `expected_length` is the announced body length, or negative when unknown.
  void add_body(std::string_view data, std::int64_t expected_length);

  // Header blocks completed so far, interim (1xx) responses not counted.
  int completed_responses() const { return completed_responses_; }
  const std::string& header_block() const { return block_; }
  std::size_t body_size() const { return body_.size(); }
  text::Bytes take_body() { return std::move(body_); }
  void drop_body() { text::Bytes().swap(body_); }

 private:
  std::string block_;
  bool block_complete_ = true;
  bool interim_ = false;
  int completed_responses_ = 0;
  text::Bytes body_;
  bool body_reserved_ = false;
};

}  // namespace quorvel::http
