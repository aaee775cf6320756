// CSV for batches (RFC 4180, through libcsv): addresses read from a table
// with a header row, results written as rows.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::core {

struct CsvAddresses {
  std::vector<std::string> addresses;  // in row order; rows without a value there are skipped
  std::string error;                   // English, one line; then `addresses` is empty
};

// The values under the first column headed url, address or long (any letter
// case, blanks around it ignored) of a CSV whose first row is its header. A
// UTF-8 byte-order mark at the start is skipped; quoted fields may hold
// commas, quotes and line breaks.
CsvAddresses read_csv_addresses(std::string_view csv);

// One row, ended with CRLF; every CSV the program writes is made of these.
// A field that begins with =, +, -, @, a tab or a CR gets a ' in front, so a
// spreadsheet shows it as text instead of running it as a formula. Then the
// field stands as it is, or in double quotes with its quotes doubled when it
// holds a comma, a quote, a line break or blanks at an end.
std::string csv_row(std::initializer_list<std::string_view> fields);

}  // namespace quorvel::core
