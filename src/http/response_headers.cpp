/*
 * Takes cookies and the redirect target from header lines and merges cookie lists kept as text
 * with "; " between items. Collecting adds to the cookies the response already holds and leaves a
 * trailing "; ", which tidying removes. Merging matches items by name alone, then joins the
 * survivors.
 */
#include "http/response_headers.h"

#include <string>
#include <unordered_set>

#include "http/event_pump.h"
#include "text/case.h"
#include "text/cut.h"
#include "text/replace.h"
#include "text/search.h"
#include "text/split.h"
#include "text/trim.h"

namespace quorvel::http {

namespace {

// "Set-Cookie: a=1; Path=/" gives " a=1", attributes dropped; the caller trims the space.
text::Text set_cookie_value(std::string_view line) {
  if (text::find_text(line, ";") != -1) return text::text_between(line, "Set-Cookie:", ";");
  return text::replace_text(line, "Set-Cookie:", "", std::nullopt, std::nullopt, false);
}

bool is_location_line(std::string_view line) {
  return text::compare_text(text::left_text(line, 10), "Location: ", false) == 0;
}

// Trimmed, with a trailing ";" completed to "; " so that the split leaves no empty last item.
text::TextList split_cookie_list(std::string_view list) {
  std::string trimmed = text::trim_text(list).str();
  if (trimmed.ends_with(';')) trimmed += ' ';
  return text::split_text(trimmed, "; ");
}

bool is_deleted_cookie(std::string_view item) { return item.ends_with("=deleted"); }

// An item without "=" is its own name, since the search then yields the whole item.
text::Text cookie_name(std::string_view item) { return text::trim_text(item.substr(0, item.find('='))); }

}  // namespace

void collect_response_headers(const text::TextList& lines, HttpResponse& response) {
  std::string cookies = response.cookies.str();
  bool cookies_seen = false;
  for (const text::Text& line : lines) {
    if (text::text_left_of(line, ": ") == "Set-Cookie") {
      cookies += text::trim_text(set_cookie_value(line)).view();
      cookies += "; ";
      cookies_seen = true;
    }
    // "Location: " is 10 characters, so the target starts at the 11th: "Location: /a" has length
    // 12 and leaves 2.
    if (is_location_line(line)) response.location = text::mid_text(line, 11, text::text_length(line) - 10);
    pump_thread_events();
  }
  if (cookies_seen) response.cookies = std::move(cookies);
}

text::Text tidy_cookie_list(std::string_view list) {
  if (list.ends_with("; ")) list.remove_suffix(2);
  return list;
}

text::Text merge_cookie_lists(std::string_view old_list, std::string_view new_list) {
  text::TextList merged = split_cookie_list(new_list);
  std::unordered_set<std::string> names;
  for (const text::Text& item : merged) names.insert(cookie_name(item).str());
  for (text::Text& item : split_cookie_list(old_list))
    if (names.insert(cookie_name(item).str()).second) merged.push_back(std::move(item));

  std::string result;
  for (const text::Text& item : merged) {
    // Dropped only now, so that a deleted cookie's name has already kept the old value out: old
    // "a=1; b=2" with new "a=deleted; c=3" gives "c=3; b=2".
    if (is_deleted_cookie(item)) continue;
    result += item.view();
    result += "; ";
  }
  if (!result.empty()) result.resize(result.size() - 2);
  return text::split_unique(result, "; ", true);
}

}  // namespace quorvel::http
