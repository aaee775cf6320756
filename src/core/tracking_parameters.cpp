/*
 * Cuts the query out of an address, drops its tracking parameters and joins the rest again. It
 * works on the text without parsing or decoding it.
 */
#include "core/tracking_parameters.h"

#include <algorithm>
#include <array>
#include <vector>

#include "text/case.h"

namespace quorvel::core {
namespace {

// Compared with the whole name, so "gclid2" stays.
constexpr std::array<std::string_view, 7> tracking_names = {"fbclid", "gclid", "msclkid", "mc_eid",
                                                            "igshid", "spm",   "yclid"};

bool is_tracking(std::string_view parameter) {
  const std::string_view name = parameter.substr(0, parameter.find('='));
  // A bare "utm_" with nothing after it is kept.
  if (name.size() > 4 && text::equal_ignoring_ascii_case(name.substr(0, 4), "utm_")) return true;
  for (const std::string_view tracking : tracking_names)
    if (text::equal_ignoring_ascii_case(name, tracking)) return true;
  return false;
}

}  // namespace

std::string without_tracking_parameters(std::string_view address) {
  // Without a "#" this is the address's length, so the fragment added at the end is empty. The "?"
  // is looked for before it, as one in the fragment starts no query.
  const std::size_t fragment = std::min(address.find('#'), address.size());
  const std::size_t question = address.substr(0, fragment).find('?');
  if (question == std::string_view::npos) return std::string(address);
  const std::string_view query = address.substr(question + 1, fragment - question - 1);
  std::vector<std::string_view> kept;
  bool removed = false;
  // "<=" keeps an empty last parameter: "a=1&" has length 4, and the round at 4 yields "".
  for (std::size_t start = 0; start <= query.size();) {
    const std::size_t end = std::min(query.find('&', start), query.size());
    const std::string_view parameter = query.substr(start, end - start);
    if (is_tracking(parameter)) {
      removed = true;
    } else {
      kept.push_back(parameter);
    }
    start = end + 1;
  }
  if (!removed) return std::string(address);
  std::string out(address.substr(0, question));
  for (std::size_t i = 0; i < kept.size(); ++i) {
    out += i == 0 ? '?' : '&';
    out += kept[i];
  }
  out += address.substr(fragment);
  return out;
}

}  // namespace quorvel::core
