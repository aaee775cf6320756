// Hiding an own service's key from every text that leaves the core: a service
// may echo it, or redirect to an address that holds it, in any of the forms a
// request or a reply spells it in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace quorvel::core {

// What a hidden key is shown as.
inline constexpr std::string_view key_mark = "********";

// The text with every spelling of the key replaced by key_mark: the key as it
// stands, each byte of it percent-encoded in either letter case or not, a space
// as "+", and JSON string escapes (\" \\ \/ \uXXXX). An empty key hides nothing.
std::string without_key(std::string_view key, std::string_view text);

// The keys one piece of work sent, kept only to hide them from what it tells
// later (a check of the link, the hops of a redirect).
class KeyMask {
 public:
  void add(std::string key);
  void add(const KeyMask& other);
  bool empty() const { return keys_.empty(); }

  std::string hidden(std::string_view text) const;
  void hide(std::string& text) const;
  void hide(text::Text& text) const;

 private:
  std::vector<std::string> keys_;
};

}  // namespace quorvel::core
