/*
 * Loads the catalogue for a run, adds the user's own services to it, and turns a failure into an
 * exit status. Settings are resolved first, since they hold the sources to load from.
 */
#include "cli/cli_catalogue.h"

#include <optional>
#include <utility>

#include "cli/cli_settings.h"
#include "cli/interruption.h"
#include "cli/usage_error.h"
#include "front/own_service_rows.h"

namespace quorvel::cli {
namespace {

constexpr int no_catalogue_status = 3;

}  // namespace

std::variant<front::LoadedCatalogue, int> load_services(const catalogue::CatalogueSources& sources,
                                                        bool tell_fallback, front::StandardError& errors) {
  front::LoadedCatalogue loaded = front::load_interfaces(sources, errors);
  if (loaded.from_fallback && tell_fallback) errors.report(loaded.source);
  // Asked before the failure is looked at, so an interrupted run ends with its own status and
  // without the failure message.
  if (interrupted()) return interrupted_exit_status;
  if (!loaded.failure.empty()) {
    errors.report(loaded.failure);
    return no_catalogue_status;
  }
  // Counted before the user's own are added: 40 rows that become 42 give own_rows = 2.
  const std::size_t catalogue_rows = loaded.interfaces.size();
  front::append_own_services(loaded.interfaces, front::user_own_services_folder());
  loaded.own_rows = loaded.interfaces.size() - catalogue_rows;
  return loaded;
}

std::variant<RunServices, int> services_for_run(const SharedOptions& shared, bool tell_fallback,
                                                front::StandardError& errors) {
  std::optional<front::RunSettings> settings = settings_for_run(shared, errors);
  if (!settings) return usage_status;
  auto loaded = load_services(settings->catalogue, tell_fallback, errors);
  if (const int* status = std::get_if<int>(&loaded)) return *status;
  return RunServices{std::move(*settings), std::move(std::get<front::LoadedCatalogue>(loaded))};
}

}  // namespace quorvel::cli
