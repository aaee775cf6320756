/*
 * Carries out one history request against the store: a listing, an export, the removal of one link
 * or the removal of all. run_history picks the action, and each action returns the exit status
 * itself, 0 for success and 1 otherwise. Store results are tested with ok() before their value is
 * used, and a failed one goes through failed(), which reports the store's notices ahead of the
 * error.
 */
#include "cli/history_actions.h"

#include "cli/history_output.h"

namespace quorvel::cli {
namespace {

// Returns 1 so that a caller can report and leave in a single return statement.
int failed(history::Store& store, front::StandardError& errors, const std::string& error) {
  report_history_notices(store, errors);
  errors.report(error);
  return 1;
}

int list(const HistoryRequest& request, history::Store& store, front::StandardOutput& output,
         front::StandardError& errors) {
  const auto page = store.page({request.search_text, std::nullopt, request.limit});
  if (!page.ok()) return failed(store, errors, page.error);
  // Reported before the rows, so the notices come out even when writing a row fails and the
  // listing stops early.
  report_history_notices(store, errors);
  for (const history::Entry& entry : page.value) {
    if (!output.write_line(request.json ? history_json(entry) : history_line(entry))) return 1;
  }
  return 0;
}

int export_all(const HistoryRequest& request, history::Store& store, front::StandardOutput& output,
               front::StandardError& errors) {
  const bool csv = request.export_format == "csv";
  bool written = output.write_line(csv ? history_csv_header() : "[");
  bool first = true;
  const auto visited = store.for_each([&](const history::Entry& entry) {
    if (csv) {
      written = output.write_line(history_csv_row(entry));
    } else {
      // The comma leads each record except the first, since the callback can't know whether
      // another follows. Two entries give the lines "[", "{...}", ",{...}" and "]", which together
      // form one array.
      written = output.write_line((first ? "" : ",") + history_json(entry));
    }
    first = false;
    return written;
  });
  if (!visited.ok()) return failed(store, errors, visited.error);
  report_history_notices(store, errors);
  // An empty history still gives a complete array, "[" followed by "]".
  if (written && !csv) written = output.write_line("]");
  return written ? 0 : 1;
}

int delete_one(std::int64_t id, history::Store& store, front::StandardError& errors) {
  const auto removed = store.remove(id);
  if (!removed.ok()) return failed(store, errors, removed.error);
  report_history_notices(store, errors);
  // A successful call with a false value means no link had this id; that is told to the user and
  // counts as status 1.
  if (removed.value) return 0;
  errors.report("the history holds no link with id " + std::to_string(id));
  return 1;
}

int clear_all(const HistoryRequest& request, history::Store& store, front::StandardError& errors,
              const ClearConfirmation& confirm) {
  // With yes set, neither the count nor the confirmation takes place.
  if (!request.yes) {
    const auto links = store.count();
    if (!links.ok()) return failed(store, errors, links.error);
    if (!confirm(links.value)) {
      errors.report("the history was left as it was");
      return 1;
    }
  }
  const auto cleared = store.clear();
  if (!cleared.ok()) return failed(store, errors, cleared.error);
  report_history_notices(store, errors);
  // This number comes from clear() itself, not from the earlier count, so it tells what was
  // removed even if links were added while the question stood open.
  errors.report("removed " + std::to_string(cleared.value) + " link(s) from the history");
  return 0;
}

}  // namespace

int run_history(const HistoryRequest& request, history::Store& store, front::StandardOutput& output,
                front::StandardError& errors, const ClearConfirmation& confirm) {
  // The order decides when several are set: export wins over delete, and delete over clear.
  if (request.export_format) return export_all(request, store, output, errors);
  if (request.delete_id) return delete_one(*request.delete_id, store, errors);
  if (request.clear) return clear_all(request, store, errors, confirm);
  return list(request, store, output, errors);
}

void report_history_notices(history::Store& store, front::StandardError& errors) {
  for (const std::string& notice : store.take_notices()) errors.report(notice);
}

}  // namespace quorvel::cli
