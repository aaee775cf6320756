// Every link in a text replaced by its short link, every other byte kept.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/link_batch.h"
#include "core/link_finder.h"

namespace quorvel::core {

struct ShortenedText {
  std::string text;             // a link that was not made stays as it stood
  std::vector<LinkSpan> spans;  // where the links stood in the text given
  BatchSummary summary;
};

// Finds the links of a UTF-8 text (find_links) and sends them as one batch;
// `options.generation.address_form` is taken to be UTF-8. Each link's outcome
// goes to `on_link` as run_link_batch tells it; more links than a batch holds
// send nothing and give the text back as it was, with the summary's refusal.
ShortenedText shorten_links_in_text(std::string_view utf8_text, BatchOptions options,
                                    const std::function<void(const BatchLink&)>& on_link = {});

}  // namespace quorvel::core
