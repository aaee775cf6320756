// Keeps the rows a catalogue load writes, in memory, in place of the window's list.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/interface_columns.h"
#include "catalogue/row_sink.h"
#include "core/generation.h"
#include "core/own_request.h"
#include "text/text.h"

namespace quorvel::front {

// One interface row as the loader wrote it.
struct InterfaceEntry {
  std::array<text::Text, catalogue::interface_column::count> cells;  // laid out as the window's list
  text::Text charset;
  std::optional<core::OwnRequestParts> own;  // a service of the user's own
  std::string own_problem;                   // an own document that cannot be used: why (English)
  text::Text alias;                          // the API's Alias text; "" when the interface takes no name

  const text::Text& number() const { return cells[catalogue::interface_column::number]; }
  const text::Text& name() const { return cells[catalogue::interface_column::name]; }
  const text::Text& method() const { return cells[catalogue::interface_column::method]; }
  const text::Text& author() const { return cells[catalogue::interface_column::author]; }
  const text::Text& version() const { return cells[catalogue::interface_column::version]; }
  const text::Text& data_template() const { return cells[catalogue::interface_column::data_template]; }
  const text::Text& api_path() const { return cells[catalogue::interface_column::api_path]; }
  // What the core sends for this row.
  core::RequestDescription request() const;
};

class RowCollector final : public catalogue::RowSink {
 public:
  // Told each count the loader writes ahead of a document.
  explicit RowCollector(std::function<void()> on_count = {});

  const std::vector<InterfaceEntry>& entries() const { return entries_; }
  // The loader's message when the index pattern could not run; "" otherwise.
  const text::Text& pattern_failure() const { return pattern_failure_; }

  void clear_rows() override;
  void write_count(std::string_view text) override;
  int add_row() override;
  void write_row_cell(int row, int column, std::string_view text) override;
  void write_row_charset(int row, std::string_view charset) override;
  void write_row_alias(int row, std::string_view alias) override;
  void show_pattern_failure(std::string_view text, std::string_view title) override;
  // The front end says where the list came from in its own words.
  void show_load_status(std::string_view) override {}

 private:
  InterfaceEntry* row(int position);

  std::function<void()> on_count_;
  std::vector<InterfaceEntry> entries_;
  text::Text pattern_failure_;
};

}  // namespace quorvel::front
