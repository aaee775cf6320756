#include "app/short_link_generation.h"

#include "catalogue/interface_columns.h"

namespace quorvel::app {
namespace {

namespace control = catalogue::control;
namespace column = catalogue::interface_column;

core::RequestDescription selected_request(catalogue::WindowControls& window, const OwnRequestLookup& own) {
  const int row = window.selected_row(control::interface_list);
  core::RequestDescription request;
  request.method = window.cell_text(control::interface_list, row, column::method);
  request.api_path = window.cell_text(control::interface_list, row, column::api_path);
  request.data_template = window.cell_text(control::interface_list, row, column::data_template);
  request.charset = window.request_charset(control::interface_list, row);
  if (own) request.own = own(row);
  return request;
}

}  // namespace

core::Generation generate_short_link(catalogue::WindowControls& window, std::string_view proxy,
                                     const OwnRequestLookup& own) {
  const core::RequestDescription request = selected_request(window, own);
  const text::Text long_address = window.read_text(control::long_address);
  core::GenerationOptions options;
  options.proxy = text::Text(proxy);
  core::Generation generation = core::generate(request, long_address.view(), options);
  // A service without its key empties the box, as a failed request does.
  if (generation.sent || !generation.key_failure.empty())
    window.write_text(control::short_link, generation.shown);
  return generation;
}

}  // namespace quorvel::app
