#include "catalogue/interface_row.h"

#include "catalogue/catalogue_texts.h"
#include "catalogue/interface_columns.h"
#include "text/cut.h"
#include "text/numbers.h"

namespace quorvel::catalogue {

namespace {

struct MemberCell {
  int column;
  bool from_api;
  std::string_view member;
};

// The number column is the row's own; the spare column is never filled.
constexpr MemberCell member_cells[] = {
    {interface_column::name, false, "Name"},         {interface_column::method, true, "Type"},
    {interface_column::author, false, "Author"},     {interface_column::version, false, "Version"},
    {interface_column::data_template, true, "Data"}, {interface_column::api_path, true, "API Path"},
};

// The API object cut out of a document's compact text, closing brace added; it
// parses only when API is a flat object.
text::Text cut_api_text(std::string_view compact_document) {
  return text::text_between(compact_document, catalogue_texts().api_left_delimiter, "}") + "}";
}

}  // namespace

void append_interface_row(RowSink& sink, script::JsonObject& document_json, script::JsonObject& api_json,
                          std::string_view document_text) {
  const script::ScriptValue document = document_json.parse(document_text);
  const script::ScriptValue api = api_json.parse(cut_api_text(document_json.last_value_text()));

  const int row = sink.add_row();
  sink.write_row_cell(row, interface_column::number, text::number_to_text(static_cast<double>(row) + 1));
  for (const MemberCell& cell : member_cells)
    sink.write_row_cell(row, cell.column, script::member_text(cell.from_api ? api : document, cell.member));
  // Kept beside the row rather than in a column: the row has exactly its eight.
  if (const text::Text charset = script::member_text(api, "Charset"); !charset.empty())
    sink.write_row_charset(row, charset);
  if (const text::Text alias = script::member_text(api, "Alias"); !alias.empty())
    sink.write_row_alias(row, alias);
}

}  // namespace quorvel::catalogue
