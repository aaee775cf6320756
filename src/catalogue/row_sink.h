// Where a catalogue load writes what it finds: the rows of the interface list,
// the count label and the few words about where the list came from. The
// window is one such sink; a front end without a window keeps rows in memory.
#pragma once

#include <string_view>

namespace quorvel::catalogue {

// Every text is GBK. A load calls these from its own thread, one at a time.
class RowSink {
 public:
  virtual ~RowSink() = default;

  // Empties the list before the first row of a load.
  virtual void clear_rows() = 0;
  // The running count ("ZR407已为您添加N个接口"), written before each document.
  virtual void write_count(std::string_view text) = 0;
  // Appends a row with empty cells; returns its 0-based position.
  virtual int add_row() = 0;
  // Columns 0 to 7, laid out as an interface row.
  virtual void write_row_cell(int row, int column, std::string_view text) = 0;
  // The charset the row's request encodes the long address in ("UTF-8");
  // written only when the document names one. Not a column of the row.
  virtual void write_row_charset(int row, std::string_view charset) = 0;
  // The text the row's request appends for a name of the user's choosing
  // ("&shorturl=$Alias$"); written only when the document has one. Not a
  // column. A sink that generates nothing may leave it out.
  virtual void write_row_alias(int /*row*/, std::string_view /*alias*/) {}
  // The index pattern could not be run: tell the user and wait for them.
  virtual void show_pattern_failure(std::string_view text, std::string_view title) = 0;
  // After a load that did not come from the chosen location, or loaded
  // nothing: where the list came from and why.
  virtual void show_load_status(std::string_view text) = 0;
};

}  // namespace quorvel::catalogue
