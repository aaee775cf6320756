// Text: the GBK byte string every part of Quorvel works with.
#pragma once

#include <compare>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::text {

// A byte string in GBK (code page 936) that never holds a zero byte: whatever
// bytes it is made from end at the first zero byte. Lengths and positions are
// byte counts; positions in the API count from 1.
class Text {
 public:
  Text() = default;
  Text(const char* bytes) : bytes_(bytes ? bytes : "") {}
  Text(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find('\0'))) {}
  Text(std::string bytes) : bytes_(std::move(bytes)) {
    if (const auto zero = bytes_.find('\0'); zero != std::string::npos) bytes_.resize(zero);
  }

  const std::string& str() const { return bytes_; }
  std::string_view view() const { return bytes_; }
  operator std::string_view() const { return bytes_; }
  const char* c_str() const { return bytes_.c_str(); }
  const char* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  unsigned char byte(std::size_t index) const { return static_cast<unsigned char>(bytes_[index]); }

  friend bool operator==(const Text&, const Text&) = default;
  friend auto operator<=>(const Text&, const Text&) = default;
  friend Text operator+(const Text& a, const Text& b) { return Text(a.bytes_ + b.bytes_); }
  friend std::ostream& operator<<(std::ostream& out, const Text& t) { return out << t.bytes_; }

 private:
  std::string bytes_;
};

// A counted byte array that may hold zero bytes: bodies and UTF-16 buffers.
using Bytes = std::string;

// An ordered list of texts; the API indexes it from 1.
using TextList = std::vector<Text>;

}  // namespace quorvel::text
