// What a catalogue load did: which source gave the list, and why the chosen
// location did not.
#pragma once

#include "text/text.h"

namespace quorvel::catalogue {

enum class CatalogueSource {
  chosen,   // the location the user gave, else the fixed one
  cache,    // the last good catalogue of that location
  bundled,  // the catalogue shipped with the program
  none,     // nothing could be loaded
};

enum class FailureKind {
  none,
  request_failed,  // detail: the numbered message of the request
  http_status,     // detail: the status text, "404 Not Found"
  unreadable,      // a local file: detail says why, in ASCII
  no_interface,    // the index arrived but names no interface
};

struct LocationFailure {
  FailureKind kind = FailureKind::none;
  text::Text detail;  // GBK
};

enum class FallbackState {
  not_tried,  // an earlier source gave the list
  missing,    // there is none (no cache for the location, no bundled folder)
  unusable,   // there is one, but it is damaged or names no interface
  used,
};

struct LoadReport {
  CatalogueSource source = CatalogueSource::none;
  int interface_count = 0;  // entries of the index the rows came from
  LocationFailure chosen_failure;
  FallbackState cache = FallbackState::not_tried;
  FallbackState bundled = FallbackState::not_tried;
  bool pattern_failed = false;  // the index pattern could not be run; no source was tried after
  bool cache_written = false;   // the cache now holds what arrived (written, or already held)
};

}  // namespace quorvel::catalogue
