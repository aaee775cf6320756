// quorvel-cli history: list, search, export, delete and clear the links kept.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "front/standard_streams.h"
#include "history/history_store.h"

namespace quorvel::cli {

// What quorvel-cli history was asked: a listing unless one of export, delete or clear is given.
struct HistoryRequest {
  std::string search_text;  // "" lists every link
  int limit = 20;
  std::optional<std::string> export_format;  // "csv" or "json"
  std::optional<std::int64_t> delete_id;
  bool clear = false;
  bool yes = false;  // --clear without asking
  bool json = false;
};

// Asked before --clear without --yes: true to go on. Given the number of links.
using ClearConfirmation = std::function<bool(std::int64_t links)>;

// Returns the exit status.
int run_history(const HistoryRequest& request, history::Store& store, front::StandardOutput& output,
                front::StandardError& errors, const ClearConfirmation& confirm);

// Reports what the store has to tell, one line each.
void report_history_notices(history::Store& store, front::StandardError& errors);

}  // namespace quorvel::cli
