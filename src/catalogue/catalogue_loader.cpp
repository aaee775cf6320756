#include "catalogue/catalogue_loader.h"

#include "catalogue/catalogue_texts.h"
#include "catalogue/index_scan.h"
#include "catalogue/interface_row.h"
#include "http/http_request.h"
#include "script/json_object.h"
#include "text/text_primitives.h"

namespace quorvel::catalogue {

namespace {

// A plain GET with every request option at its default; "" on any failure.
text::Text fetch(std::string_view address) {
  http::HttpRequestOptions options;
  options.url = text::Text(address);
  http::HttpResponse response;
  return http::http_request(options, response);
}

text::Text count_label(int count) {
  const CatalogueTexts& texts = catalogue_texts();
  return text::concat_text({texts.count_prefix, text::number_to_text(count), texts.count_suffix});
}

}  // namespace

void load_catalogue(WindowControls& window, std::string_view base_address) {
  window.delete_all_rows(control::interface_list);
  scan_index(window, fetch(index_address(base_address)), base_address);
}

int scan_index(WindowControls& window, std::string_view index, std::string_view base_address) {
  const auto names = interface_file_names(index);
  if (!names) {
    const CatalogueTexts& texts = catalogue_texts();
    window.show_message(texts.pattern_failed_message, texts.pattern_failed_title, MessageIcon::stop);
    return 0;
  }
  int count = 0;
  for (const text::Text& name : *names) {
    ++count;
    // The label counts an interface before its document is on the way.
    window.write_text(control::interface_count, count_label(count));
    add_interface(window, document_address(base_address, name));
  }
  return count;
}

void add_interface(WindowControls& window, std::string_view address) {
  script::JsonObject document_json;
  script::JsonObject api_json;
  append_interface_row(window, document_json, api_json, fetch(address));
}

}  // namespace quorvel::catalogue
