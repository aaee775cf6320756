// Runs the built quorvel-cli as a child process, for what only a whole
// process shows: exit statuses, standard streams, signals.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::cli::testing {

struct CliRun {
  std::vector<std::string> arguments{};
  std::string input{};           // standard input; closed at its end
  bool close_input = false;      // start with no standard input at all (descriptor 0 closed)
  bool hold_input_open = false;  // a small input through a pipe that stays open until the end
  // Close our end of standard output after this many lines, like `| head -N`.
  std::optional<int> read_lines_then_close = std::nullopt;
  // With hold_input_open: written once standard output is closed, then the
  // input closes, so what it asks for is surely written after the close.
  std::string input_after_close{};
  // "NAME=value" entries over the test's own environment. XDG_CACHE_HOME,
  // XDG_CONFIG_HOME and XDG_DATA_HOME point into a folder of the test run unless given here.
  std::vector<std::string> environment{};
  // Standard error on a pseudo-terminal, as at an interactive shell.
  bool error_on_terminal = false;
  // Send interrupt_signal this long after the start.
  std::optional<std::chrono::milliseconds> interrupt_after{};
  int interrupt_signal = 2;  // SIGINT
  // Check each new short link; off by default, so shorten never asks a link's host.
  bool check_links = false;
  std::string program{};  // a copy of quorvel-cli elsewhere; empty for the one built
};

struct CliResult {
  int exit_status = -1;  // 128 + N when a signal N ended the process
  std::string out;
  std::string err;
  std::chrono::milliseconds after_interrupt{0};  // from SIGINT to the end
  std::vector<std::string> out_lines() const;
  std::vector<std::string> err_lines() const;
};

CliResult run_cli(const CliRun& run);

// A folder of this test run, made empty on first use.
std::string scratch_folder(const std::string& name);

}  // namespace quorvel::cli::testing
