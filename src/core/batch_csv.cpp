/*
 * Reads one column of addresses out of a CSV and writes fields as CSV rows. While reading, libcsv
 * calls AddressColumnReader for each field and each row end: the first row picks the column, later
 * rows add their value from it, and finish() hands over the result. finish() has to come after
 * csv_fini, which delivers a last row that has no line break. Writing goes through append_field,
 * which deals with formulas first and quotes second.
 */
#include "core/batch_csv.h"

#include <csv.h>

#include <array>
#include <optional>

#include "text/case.h"

namespace quorvel::core {
namespace {

constexpr std::array<std::string_view, 3> address_headings = {"url", "address", "long"};

std::string_view trimmed(std::string_view field) {
  const std::size_t first = field.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return field.substr(first, field.find_last_not_of(" \t") - first + 1);
}

// RFC 4180 keeps the blanks of a field; libcsv would strip them.
int no_blanks(unsigned char) { return 0; }

// Follows its position in the table by counting callbacks from 0, so rows_ == 0 means that the
// header is being read or that nothing has come yet. libcsv hands the object back to the static
// functions as self.
class AddressColumnReader {
 public:
  static void on_field(void* field, std::size_t size, void* self) {
    static_cast<AddressColumnReader*>(self)->field(std::string_view(static_cast<const char*>(field), size));
  }
  static void on_row_end(int, void* self) { static_cast<AddressColumnReader*>(self)->row_end(); }

  CsvAddresses finish() {
    if (!column_ && rows_ > 0) read_.error = "the CSV's header row has no column named url, address or long";
    if (rows_ == 0) read_.error = "the CSV is empty";
    if (!read_.error.empty()) read_.addresses.clear();
    // The result is moved out, so the reader is spent after one call.
    return std::move(read_);
  }

 private:
  void field(std::string_view value) {
    if (rows_ == 0) {
      // The column is set once: in the header "id, URL ,address" place 1 is taken, and address is
      // not looked at.
      if (!column_) {
        for (const std::string_view heading : address_headings)
          if (text::equal_ignoring_ascii_case(trimmed(value), heading)) column_ = place_;
      }
    } else if (column_ && place_ == *column_ && !trimmed(value).empty()) {
      read_.addresses.emplace_back(trimmed(value));
    }
    // Empty and ignored fields count too, or later fields of the row would be matched to the wrong
    // column.
    ++place_;
  }

  void row_end() {
    ++rows_;
    place_ = 0;
  }

  CsvAddresses read_;
  std::optional<std::size_t> column_;
  std::size_t place_ = 0;
  std::size_t rows_ = 0;
};

bool needs_quotes(std::string_view field) {
  return field.find_first_of(",\"\r\n") != std::string_view::npos ||
         (!field.empty() &&
          (field.front() == ' ' || field.back() == ' ' || field.front() == '\t' || field.back() == '\t'));
}

// What a spreadsheet would start a formula with.
bool starts_formula(std::string_view field) {
  return !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
}

void append_field(std::string& row, std::string_view field) {
  // Declared outside the block because field may become a view of it and is read until the end.
  std::string neutral;
  // The apostrophe goes in before quoting is decided: =a,b becomes '=a,b and, for its comma, is
  // written as "'=a,b".
  if (starts_formula(field)) {
    neutral = "'" + std::string(field);
    field = neutral;
  }
  if (!needs_quotes(field)) {
    row += field;
    return;
  }
  // A quoted field is at most twice its size and its two quotes.
  std::string quoted(field.size() * 2 + 2, '\0');
  // csv_write returns the length of the quoted field, and the buffer shrinks to it: a"b gets 8
  // bytes and keeps the 6 of "a""b".
  quoted.resize(csv_write(quoted.data(), quoted.size(), field.data(), field.size()));
  row += quoted;
}

}  // namespace

CsvAddresses read_csv_addresses(std::string_view csv) {
  // Left in place, the mark would become part of the first heading, and url would not match there.
  if (csv.starts_with("\xEF\xBB\xBF")) csv.remove_prefix(3);
  csv_parser parser{};
  // The strict options make a stray quote, or a quoted field still open at the end, an error.
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) return {{}, "the CSV reader could not start"};
  csv_set_space_func(&parser, no_blanks);
  AddressColumnReader reader;
  const std::size_t parsed = csv_parse(&parser, csv.data(), csv.size(), AddressColumnReader::on_field,
                                       AddressColumnReader::on_row_end, &reader);
  // csv_fini runs only after a full parse, so the error read below belongs to the step that
  // failed.
  const bool whole = parsed == csv.size() && csv_fini(&parser, AddressColumnReader::on_field,
                                                      AddressColumnReader::on_row_end, &reader) == 0;
  const int error = csv_error(&parser);
  csv_free(&parser);
  if (!whole)
    return {{}, "the CSV is malformed near byte " + std::to_string(parsed) + ": " + csv_strerror(error)};
  return reader.finish();
}

std::string csv_row(std::initializer_list<std::string_view> fields) {
  std::string row;
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) row += ',';
    first = false;
    append_field(row, field);
  }
  return row + "\r\n";
}

}  // namespace quorvel::core
