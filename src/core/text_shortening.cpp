/*
 * Finds the links in a text, runs their addresses as one batch and puts the short links in their
 * places. Spans, addresses and short links share one index, which link.index carries back.
 */
#include "core/text_shortening.h"

namespace quorvel::core {

ShortenedText shorten_links_in_text(std::string_view utf8_text, BatchOptions options,
                                    const std::function<void(const BatchLink&)>& on_link) {
  ShortenedText shortened;
  shortened.spans = find_links(utf8_text);
  std::vector<std::string> addresses;
  addresses.reserve(shortened.spans.size());
  for (const LinkSpan& span : shortened.spans) addresses.push_back(link_address(utf8_text, span));
  // Overrules the caller's choice in this function's own copy of the options.
  options.generation.address_form = AddressForm::utf8;

  std::vector<std::optional<std::string>> short_links(addresses.size());
  shortened.summary = run_link_batch(addresses, options, [&](const BatchLink& link) {
    if (link.state == LinkState::made) short_links[link.index] = link.short_link();
    if (on_link) on_link(link);
  });
  shortened.text = replace_links(utf8_text, shortened.spans, short_links);
  return shortened;
}

}  // namespace quorvel::core
