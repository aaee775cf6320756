/*
 * Runs the catalogue loader with an in-memory row collector and turns its report into a list of
 * services and one English line about it. Progress goes to standard error during the load and is
 * cleared before the result is described. The result has either a source line or a failure line,
 * not both: the report decides first, and a source that gave no rows is then turned into a
 * failure.
 */
#include "front/loaded_catalogue.h"

#include "core/generation.h"
#include "front/failure_reason.h"
#include "front/terminal_text.h"

namespace quorvel::front {
namespace {

using catalogue::CatalogueSource;
using catalogue::FailureKind;
using catalogue::FallbackState;

std::string why_chosen_failed(const catalogue::LocationFailure& failure) {
  switch (failure.kind) {
    case FailureKind::request_failed: {
      // The number is taken out of the failure's text; 0 means there is none, and the text itself
      // is shown. No transfer cause is known here, so 712 reads as a service that did not answer
      // in time.
      const int code = core::numbered_failure_code(failure.detail.view());
      return code != 0 ? numbered_failure_text(code) : terminal_text(failure.detail);
    }
    case FailureKind::http_status:
      return "the server answered " + terminal_text(failure.detail);
    case FailureKind::unreadable:
      return "its index cannot be read: " + terminal_text(failure.detail);
    case FailureKind::no_interface:
      return "its index names no service";
    case FailureKind::none:
      break;
  }
  return "it gave nothing";
}

// For "last good copy", an unusable state gives "the last good copy is damaged" and any other
// state "no last good copy".
std::string fallback_word(FallbackState state, std::string_view what) {
  return std::string(state == FallbackState::unusable ? "the " : "no ") + std::string(what) +
         (state == FallbackState::unusable ? " is damaged" : "");
}

// Only 1 takes the singular: "1 service", but "0 services" and "2 services".
std::string count_text(const catalogue::LoadReport& report) {
  return std::to_string(report.interface_count) + " service" + (report.interface_count == 1 ? "" : "s");
}

void describe(const catalogue::LoadReport& report, const std::string& place, const RowCollector& rows,
              LoadedCatalogue& loaded) {
  // Built before the switch because both fallback sources and the total failure quote it; a load
  // from the chosen place leaves it unused.
  const std::string failed = place + " failed: " + why_chosen_failed(report.chosen_failure);
  switch (report.source) {
    case CatalogueSource::chosen:
      loaded.source = "catalogue from " + place + " (" + count_text(report) + ")";
      return;
    case CatalogueSource::cache:
      loaded.from_fallback = true;
      loaded.source =
          "catalogue from the last good copy of " + place + " (" + count_text(report) + "); " + failed;
      return;
    case CatalogueSource::bundled:
      loaded.from_fallback = true;
      loaded.source = "catalogue bundled with Quorvel (" + count_text(report) + "); " + failed;
      return;
    case CatalogueSource::none:
      break;
  }
  // The pattern's message is read from the collector, since the loader hands it to its row sink.
  if (report.pattern_failed) {
    loaded.failure = "no catalogue could be loaded: the index could not be scanned (" +
                     terminal_text(rows.pattern_failure()) + ")";
  } else {
    loaded.failure = "no catalogue could be loaded: " + failed + "; " +
                     fallback_word(report.cache, "last good copy") + ", " +
                     fallback_word(report.bundled, "bundled catalogue");
  }
}

}  // namespace

LoadedCatalogue load_interfaces(const catalogue::CatalogueSources& sources, StandardError& errors) {
  int documents = 0;
  // The callback holds references to documents and errors, so both must stay alive while the load
  // runs. The counter is raised before it is shown, so the first document reads "service 1".
  RowCollector rows(
      [&] { errors.progress("loading the catalogue: service " + std::to_string(++documents)); });
  errors.progress("loading the catalogue index");
  const catalogue::LoadReport report = catalogue::load_catalogue_from_sources(rows, sources);
  errors.clear_progress();

  LoadedCatalogue loaded;
  // Copied, as the collector gives out only a const reference; describe still needs the collector
  // afterwards.
  loaded.interfaces = rows.entries();
  describe(report, sources.chosen.place, rows, loaded);
  // A source that names entries but gives no row at all is no catalogue either.
  if (loaded.failure.empty() && loaded.interfaces.empty()) {
    // Quotes the source line, giving for instance "no catalogue could be loaded: catalogue from
    // PLACE (2 services)", so the source may be cleared only after this.
    loaded.failure = "no catalogue could be loaded: " + loaded.source;
    loaded.source.clear();
  }
  return loaded;
}

}  // namespace quorvel::front
