// One interface document as one row of the interface list.
#pragma once

#include <string_view>

#include "catalogue/row_sink.h"
#include "script/json_object.h"
#include "text/text.h"

namespace quorvel::catalogue {

// Parses the document with `document_json` and its API object with `api_json`
// and appends their row: its number, then Name, Type, Author, Version, Data and
// API Path, and the request's Charset when the API object names one. A text
// that is no document gives a row holding only its number.
void append_interface_row(RowSink& sink, script::JsonObject& document_json, script::JsonObject& api_json,
                          std::string_view document_text);

}  // namespace quorvel::catalogue
