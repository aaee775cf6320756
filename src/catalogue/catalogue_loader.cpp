/*
 * Turns a catalogue into list rows: the index is scanned for names, and each name costs one
 * document read and gives one row. Both entry points clear the list first and share scan_names and
 * write_rows; only load_catalogue_from_sources goes on to the cache and then the bundled folder,
 * filling a LoadReport on the way. Chosen location and fallbacks are all read through
 * DocumentSource, so the same code writes the rows whatever the source.
 */
#include "catalogue/catalogue_loader.h"

#include <optional>
#include <system_error>
#include <vector>

#include "catalogue/catalogue_cache.h"
#include "catalogue/catalogue_texts.h"
#include "catalogue/document_source.h"
#include "catalogue/index_scan.h"
#include "catalogue/interface_row.h"
#include "catalogue/load_status.h"
#include "script/json_object.h"
#include "text/cut.h"
#include "text/numbers.h"

namespace quorvel::catalogue {

namespace {

using Names = std::vector<text::Text>;

text::Text count_label(int count) {
  const CatalogueTexts& texts = catalogue_texts();
  return text::concat_text({texts.count_prefix, text::number_to_text(count), texts.count_suffix});
}

// The arrived flag is not looked at, so a document that could not be fetched still gets its row.
// Both JSON objects are new for each document, so nothing parsed carries over to the next row.
void add_interface(RowSink& sink, DocumentSource& source, std::string_view file_name) {
  script::JsonObject document_json;
  script::JsonObject api_json;
  append_interface_row(sink, document_json, api_json, source.document(file_name).text);
}

int write_rows(RowSink& sink, const Names& names, DocumentSource& source) {
  int count = 0;
  for (const text::Text& name : names) {
    ++count;
    // The label counts an interface before its document is on the way.
    sink.write_count(count_label(count));
    add_interface(sink, source, name);
  }
  // Counts index entries, not documents that arrived: three names with one failed fetch still give
  // 3.
  return count;
}

// The index's names; nothing after telling the user the pattern could not run.
std::optional<Names> scan_names(RowSink& sink, std::string_view index) {
  std::optional<Names> names = interface_file_names(index);
  if (!names) {
    const CatalogueTexts& texts = catalogue_texts();
    sink.show_pattern_failure(texts.pattern_failed_message, texts.pattern_failed_title);
  }
  return names;
}

// Reading and writing the cache must build the key the same way, or a written cache would not be
// found again.
std::string cache_key(const CatalogueLocation& location) { return "remote " + location.place; }

// A fallback source's rows, when its index names an interface.
bool load_fallback(RowSink& sink, DocumentSource& source, LoadReport& report) {
  const std::optional<Names> names = interface_file_names(source.index().text);
  // Decided before any row is written, so a source that is turned down leaves the list empty for
  // the next one.
  if (!names || names->empty()) return false;
  report.interface_count = write_rows(sink, *names, source);
  return true;
}

void load_cache(RowSink& sink, const CatalogueSources& sources, LoadReport& report) {
  // A folder location has no cache and is reported like a web location without one.
  if (sources.chosen.kind != CatalogueLocation::Kind::remote || sources.cache_root.empty()) {
    report.cache = FallbackState::missing;
    return;
  }
  const CacheRead cache = read_catalogue_cache(sources.cache_root, cache_key(sources.chosen));
  if (cache.state != CacheState::whole) {
    report.cache = cache.state == CacheState::missing ? FallbackState::missing : FallbackState::unusable;
    return;
  }
  // The source only refers to cache.catalogue, so cache must outlive it.
  StoredCatalogueSource source(cache.catalogue);
  report.cache = load_fallback(sink, source, report) ? FallbackState::used : FallbackState::unusable;
  if (report.cache == FallbackState::used) report.source = CatalogueSource::cache;
}

void load_bundled(RowSink& sink, const CatalogueSources& sources, LoadReport& report) {
  std::error_code error;
  // With an error_code, a path that cannot be examined counts as missing instead of throwing.
  if (sources.bundled.empty() || !std::filesystem::is_directory(sources.bundled, error)) {
    report.bundled = FallbackState::missing;
    return;
  }
  FolderCatalogue source(sources.bundled);
  report.bundled = load_fallback(sink, source, report) ? FallbackState::used : FallbackState::unusable;
  if (report.bundled == FallbackState::used) report.source = CatalogueSource::bundled;
}

LoadReport load_with_fallbacks(RowSink& sink, DocumentSource& chosen, const CatalogueSources& sources) {
  LoadReport report;
  sink.clear_rows();
  const Fetched index = chosen.index();
  const std::optional<Names> names = scan_names(sink, index.text);
  if (!names) {
    // The fallbacks would run the same pattern, so none is tried; scan_names has already told the
    // user.
    report.pattern_failed = true;
    return report;
  }
  // The names decide, not index.arrived: an error reply whose body names interfaces still counts
  // as a load from the chosen location.
  if (!names->empty()) {
    report.source = CatalogueSource::chosen;
    report.interface_count = write_rows(sink, *names, chosen);
    return report;
  }
  report.chosen_failure = index.arrived ? LocationFailure{FailureKind::no_interface, {}} : index.failure;
  load_cache(sink, sources, report);
  if (report.source == CatalogueSource::none) load_bundled(sink, sources, report);
  sink.show_load_status(load_status_text(report));
  return report;
}

}  // namespace

void load_catalogue(RowSink& sink, std::string_view base_address) {
  sink.clear_rows();
  RemoteCatalogue source(base_address, "");
  if (const std::optional<Names> names = scan_names(sink, source.index().text))
    write_rows(sink, *names, source);
}

LoadReport load_catalogue_from_sources(RowSink& sink, const CatalogueSources& sources) {
  if (sources.chosen.kind == CatalogueLocation::Kind::folder) {
    FolderCatalogue folder(sources.chosen.place);
    return load_with_fallbacks(sink, folder, sources);
  }
  RemoteCatalogue remote(sources.chosen.place, sources.proxy);
  RecordingSource recording(remote);
  // Only the remote source is wrapped; the fallbacks are read past the recorder, so their texts
  // are never recorded as this location's.
  LoadReport report = load_with_fallbacks(sink, recording, sources);
  // One arrived document is enough, so a catalogue with some documents missing is written too.
  if (report.source == CatalogueSource::chosen && !sources.cache_root.empty() && recording.worth_keeping())
    report.cache_written =
        write_catalogue_cache(sources.cache_root, cache_key(sources.chosen), recording.recorded());
  return report;
}

}  // namespace quorvel::catalogue
