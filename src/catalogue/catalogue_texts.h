// The fixed texts of the catalogue loader, in GBK.
#pragma once

#include "text/text.h"

namespace quorvel::catalogue {

struct CatalogueTexts {
  text::Text index_pattern;       // an index entry: Plug/, the file name, a double quote and a comma
  text::Text api_left_delimiter;  // where the API object of a document begins
  text::Text count_prefix;        // the count label: prefix, number, suffix
  text::Text count_suffix;
  text::Text pattern_failed_message;
  text::Text pattern_failed_title;
};

// Converted once, on first use; safe to call from any thread.
const CatalogueTexts& catalogue_texts();

}  // namespace quorvel::catalogue
