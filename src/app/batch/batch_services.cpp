/*
 * Reads the interface list row by row into the services a batch can use, pairing each row's cells
 * with the request built for that row.
 */
#include "app/batch/batch_services.h"

#include "catalogue/interface_columns.h"

namespace quorvel::app {

std::vector<BatchService> list_services(catalogue::WindowControls& window, const OwnRequestLookup& own) {
  namespace column = catalogue::interface_column;
  constexpr std::string_view list = catalogue::control::interface_list;
  std::vector<BatchService> services;
  // No row count is asked for: the first row with all three cells empty ends the list, while a row
  // with just one of them filled is kept.
  for (int row = 0;; ++row) {
    BatchService service;
    service.name = window.cell_text(list, row, column::name).str();
    service.method = window.cell_text(list, row, column::method).str();
    service.api_path = window.cell_text(list, row, column::api_path).str();
    // A row past the last has no cells at all.
    if (service.name.empty() && service.method.empty() && service.api_path.empty()) break;
    service.request = row_request(window, row, own);
    services.push_back(std::move(service));
  }
  return services;
}

}  // namespace quorvel::app
