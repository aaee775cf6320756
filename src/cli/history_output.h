// The history as quorvel-cli writes it: text lines for a person, JSON and
// CSV for other programs.
#pragma once

#include <string>

#include "history/history_entry.h"

namespace quorvel::cli {

// id, local time, short link, long address and service, separated by tabs.
std::string history_line(const history::Entry& entry);

// One JSON object on one line; the time as UTC ISO 8601.
std::string history_json(const history::Entry& entry);

// RFC 4180 rows as every CSV the program writes: the header and each row
// end in CR LF (the caller adds the LF).
std::string history_csv_header();
std::string history_csv_row(const history::Entry& entry);

}  // namespace quorvel::cli
