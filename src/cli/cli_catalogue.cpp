#include "cli/cli_catalogue.h"

#include "catalogue/catalogue_loader.h"
#include "cli/terminal_text.h"

namespace quorvel::cli {

LoadedCatalogue load_interfaces(const CatalogueChoice& choice, StandardError& errors) {
  std::string base(choice.location.empty() ? catalogue::catalogue_base_address : choice.location);
  if (base.back() != '/') base += '/';

  int documents = 0;
  RowCollector rows([&](std::string_view) {
    errors.progress("loading the catalogue: interface " + std::to_string(++documents));
  });
  errors.progress("loading the catalogue index");
  catalogue::load_catalogue(rows, base);
  errors.clear_progress();

  LoadedCatalogue loaded;
  loaded.interfaces = rows.entries();
  if (!rows.message().empty()) {
    loaded.failure = "the catalogue index could not be scanned: " + terminal_text(rows.message());
  } else if (loaded.interfaces.empty()) {
    loaded.failure = "no interface could be loaded from " + base;
  } else {
    loaded.source = "catalogue from " + base;
  }
  return loaded;
}

}  // namespace quorvel::cli
