/*
 * Splits one generation into a reading step and a sending step, joined by GenerationInput.
 * read_generation_input() takes what is needed from the window, and generate_short_link() works
 * from that copy, touching the window again only to write the result box.
 */
#include "app/short_link_generation.h"

#include "catalogue/interface_columns.h"

namespace quorvel::app {
namespace {

namespace control = catalogue::control;
namespace column = catalogue::interface_column;

}  // namespace

core::RequestDescription row_request(catalogue::WindowControls& window, int row,
                                     const OwnRequestLookup& own) {
  core::RequestDescription request;
  request.method = window.cell_text(control::interface_list, row, column::method);
  request.api_path = window.cell_text(control::interface_list, row, column::api_path);
  request.data_template = window.cell_text(control::interface_list, row, column::data_template);
  request.charset = window.request_charset(control::interface_list, row);
  // The lookup may be empty, as it is by default; calling it unchecked would throw.
  if (own) request.own = own(row);
  request.alias = window.request_alias(control::interface_list, row);
  return request;
}

// The selected row is asked for once and used for both the request and the name, so the two cannot
// come from different rows.
GenerationInput read_generation_input(catalogue::WindowControls& window, const OwnRequestLookup& own) {
  const int row = window.selected_row(control::interface_list);
  return {row_request(window, row, own), window.read_text(control::long_address),
          window.cell_text(control::interface_list, row, column::name)};
}

core::Generation generate_short_link(catalogue::WindowControls& window, const GenerationInput& input,
                                     std::string_view proxy, std::string_view custom_name) {
  core::GenerationOptions options;
  options.proxy = text::Text(proxy);
  options.custom_name = text::Text(custom_name);
  options.any_address = true;  // the box's text goes out as it stands, an empty one too
  // Only a view of the address is passed, so input must outlive this call.
  core::Generation generation = core::generate(input.request, input.long_address.view(), options);
  // A service without its key, or an address refused, empties the box, as a failed request does.
  if (generation.sent || generation.unsent_with_reason())
    window.write_text(control::short_link, generation.shown);
  return generation;
}

}  // namespace quorvel::app
