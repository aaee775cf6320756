/*
 * Runs the history command straight from the parsed command line, with the store, both streams and
 * the confirmation callback passed in by the caller. run_history chooses one action from the
 * arguments and returns that action's exit status. Rows go to the output stream, while notices,
 * errors and the outcome of a clear go to the error stream, so redirected output holds nothing but
 * history data.
 */
#include "cli/history_command.h"

#include "cli/history_output.h"

namespace quorvel::cli {
namespace {

// The notices go first, so whatever the store has to say about its state stands above the error.
int failed(history::Store& store, StandardError& errors, const std::string& error) {
  report_history_notices(store, errors);
  errors.report(error);
  return 1;
}

int list(const Arguments& arguments, history::Store& store, StandardOutput& output, StandardError& errors) {
  // The search text is the first positional address; without one the text is empty and the listing
  // is not narrowed.
  const std::string text = arguments.addresses.empty() ? std::string() : arguments.addresses.front();
  const auto page = store.page({text, std::nullopt, arguments.limit});
  if (!page.ok()) return failed(store, errors, page.error);
  report_history_notices(store, errors);
  for (const history::Entry& entry : page.value) {
    // A failed write ends the listing at once with status 1.
    if (!output.write_line(arguments.json ? history_json(entry) : history_line(entry))) return 1;
  }
  return 0;
}

int export_all(const Arguments& arguments, history::Store& store, StandardOutput& output,
               StandardError& errors) {
  const bool csv = arguments.export_format == "csv";
  // The opening line goes out before the store is visited, so an empty history still yields the
  // CSV header or the opening bracket.
  bool written = output.write_line(csv ? history_csv_header() : "[");
  bool first = true;
  const auto visited = store.for_each([&](const history::Entry& entry) {
    if (csv) {
      written = output.write_line(history_csv_row(entry));
    } else {
      // Each record is a line of its own, with the separating comma at the start of every line
      // after the first.
      written = output.write_line((first ? "" : ",") + history_json(entry));
    }
    first = false;
    return written;
  });
  // A failed visit returns here, before the closing bracket, so a JSON export cut short by the
  // store does not parse as a complete array.
  if (!visited.ok()) return failed(store, errors, visited.error);
  report_history_notices(store, errors);
  if (written && !csv) written = output.write_line("]");
  return written ? 0 : 1;
}

int delete_one(std::int64_t id, history::Store& store, StandardError& errors) {
  const auto removed = store.remove(id);
  if (!removed.ok()) return failed(store, errors, removed.error);
  report_history_notices(store, errors);
  // ok() tells whether the store could do its work, value whether a link was there to remove; only
  // both together give 0.
  if (removed.value) return 0;
  errors.report("the history holds no link with id " + std::to_string(id));
  return 1;
}

int clear_all(const Arguments& arguments, history::Store& store, StandardError& errors,
              const ClearConfirmation& confirm) {
  if (!arguments.yes) {
    // Counted only when the user is to be asked, because the number serves the question alone.
    const auto links = store.count();
    if (!links.ok()) return failed(store, errors, links.error);
    // A refusal returns 1 and never reaches clear(), so a script can tell it from a history that
    // was emptied.
    if (!confirm(links.value)) {
      errors.report("the history was left as it was");
      return 1;
    }
  }
  const auto cleared = store.clear();
  if (!cleared.ok()) return failed(store, errors, cleared.error);
  report_history_notices(store, errors);
  errors.report("removed " + std::to_string(cleared.value) + " link(s) from the history");
  return 0;
}

}  // namespace

int run_history(const Arguments& arguments, history::Store& store, StandardOutput& output,
                StandardError& errors, const ClearConfirmation& confirm) {
  // Only the first match runs: with both delete_id and clear set, one link is removed and the rest
  // stay.
  if (arguments.export_format) return export_all(arguments, store, output, errors);
  if (arguments.delete_id) return delete_one(*arguments.delete_id, store, errors);
  if (arguments.clear) return clear_all(arguments, store, errors, confirm);
  return list(arguments, store, output, errors);
}

void report_history_notices(history::Store& store, StandardError& errors) {
  for (const std::string& notice : store.take_notices()) errors.report(notice);
}

}  // namespace quorvel::cli
