/*
 * Starts a command-line program with posix_spawn, feeds its standard input, gathers both output
 * streams until they close and turns its wait status into one number. run_cli sets up the
 * descriptors and the argument and environment blocks, then a single poll loop reads, sends the
 * interrupt and can close output early. The pipes are close-on-exec, so the child keeps only the
 * copies placed on its standard descriptors, and the parent must close its own writing ends or the
 * loop would never see an end. Scratch folders are shared by the runs of one test process.
 */
#include "cli/cli_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>

extern char** environ;

namespace quorvel::cli::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A final newline adds no empty line, but an empty line in the middle is kept: "a\n\nb" gives "a",
// "" and "b". A \r stays on its line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Offset just after the nth newline: for "a\nb\nc" and 2 it is 4. The text must hold n newlines,
// since a failed find would wrap round to 0.
std::size_t nth_line_end(const std::string& text, int n) {
  std::size_t end = 0;
  for (int i = 0; i < n; ++i) end = text.find('\n', end) + 1;
  return end;
}

// Standard input from an unlinked temporary file, so a large input never blocks the test.
int input_file(const std::string& input) {
  char name[] = "/tmp/quorvel-cli-input-XXXXXX";
  const int descriptor = ::mkstemp(name);
  if (descriptor < 0) throw std::runtime_error("mkstemp failed");
  ::unlink(name);
  // A short write counts as a failure. The write leaves the offset at the end, and the child's
  // copy shares that offset, hence the rewind before returning.
  if (::write(descriptor, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    throw std::runtime_error("writing the input failed");
  ::lseek(descriptor, 0, SEEK_SET);
  return descriptor;
}

std::string variable_name(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The test's environment with the run's entries in place of same-named ones.
std::vector<std::string> child_environment(const CliRun& run) {
  std::vector<std::string> entries = run.environment;
  // Looks at the list as it is at each call, so entries added below count as given and the test's
  // own variables cannot override them.
  const auto given = [&](const std::string& name) {
    return std::ranges::any_of(entries, [&](const std::string& e) { return variable_name(e) == name; });
  };
  // These folders are shared by the runs of a test process that name no other, so what one run
  // stores a later one can find.
  if (!given("XDG_CACHE_HOME")) entries.push_back("XDG_CACHE_HOME=" + scratch_folder("cache"));
  if (!given("XDG_CONFIG_HOME")) entries.push_back("XDG_CONFIG_HOME=" + scratch_folder("config"));
  if (!given("XDG_DATA_HOME")) entries.push_back("XDG_DATA_HOME=" + scratch_folder("data"));
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    if (!given(variable_name(entry))) entries.push_back(entry);
  }
  return entries;
}

// Small inputs only: they fit in the pipe, so the write never waits for the reader.
void write_all(int descriptor, const std::string& text) {
  if (::write(descriptor, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("writing the input failed");
}

}  // namespace

std::string scratch_folder(const std::string& name) {
  static const std::filesystem::path root =
      std::filesystem::path(::testing::TempDir()) / ("quorvel-cli-test-" + std::to_string(::getpid()));
  const std::filesystem::path folder = root / name;
  static std::set<std::string> made;
  // Only the first call for a name empties the folder; later calls return it with its contents.
  if (made.insert(name).second) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  return folder.string();
}

std::vector<std::string> CliResult::out_lines() const { return lines_of(out); }
std::vector<std::string> CliResult::err_lines() const { return lines_of(err); }

CliResult run_cli(const CliRun& run) {
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (run.error_on_terminal) {
    if (::openpty(&err_pipe[0], &err_pipe[1], nullptr, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty failed");
    ::fcntl(err_pipe[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(err_pipe[1], F_SETFD, FD_CLOEXEC);
  } else if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  int held_input = -1;
  int input = -1;
  if (run.hold_input_open) {
    int input_pipe[2];
    if (::pipe2(input_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    write_all(input_pipe[1], run.input);
    input = input_pipe[0];
    held_input = input_pipe[1];
  } else {
    input = input_file(run.input);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (run.close_input) {
    posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  }
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  const std::string program = run.program.empty() ? QUORVEL_CLI_BINARY : run.program;
  std::vector<std::string> argument_copies{program};
  // The stand-in services answer with links on hosts that must never be asked.
  if (!run.check_links) argument_copies.emplace_back("--no-verify");
  argument_copies.insert(argument_copies.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of argument_copies, which must not grow or change until the
  // child has been spawned.
  for (std::string& argument : argument_copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = child_environment(run);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(input);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (spawned != 0) throw std::runtime_error("posix_spawn failed");

  CliResult result;
  const Clock::time_point start = Clock::now();
  std::optional<Clock::time_point> interrupted_at;
  int out = out_pipe[0];
  int err = err_pipe[0];
  while (out >= 0 || err >= 0) {
    // Sent once at most. The 10 ms limit on poll brings the loop back here even while the child
    // prints nothing.
    if (run.interrupt_after && !interrupted_at && Clock::now() - start >= *run.interrupt_after) {
      ::kill(child, run.interrupt_signal);
      interrupted_at = Clock::now();
    }
    // A finished stream has descriptor -1, which poll skips, leaving its revents at 0.
    pollfd waits[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    if (::poll(waits, 2, 10) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (waits[i].revents == 0) continue;
      int& descriptor = i == 0 ? out : err;
      std::string& text = i == 0 ? result.out : result.err;
      char buffer[65536];
      const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
      if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
      const bool enough =
          i == 0 && run.read_lines_then_close && std::ranges::count(text, '\n') >= *run.read_lines_then_close;
      // Both 0 and an error end the stream: on Linux a pseudo-terminal reports its closed far side
      // as a read error, not as 0.
      if (got <= 0 || enough) {
        // One read can bring more lines than were asked for; the surplus is cut off.
        if (enough) text.resize(nth_line_end(text, *run.read_lines_then_close));
        ::close(descriptor);
        descriptor = -1;
        // Runs after standard output was closed, so answers to this input meet a closed pipe.
        if (enough && held_input >= 0 && !run.input_after_close.empty()) {
          write_all(held_input, run.input_after_close);
          ::close(held_input);
          held_input = -1;
        }
      }
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (held_input >= 0) ::close(held_input);
  if (interrupted_at)
    result.after_interrupt =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *interrupted_at);
  // Signal 2 gives 130, the same as a program that exits with 130 by itself.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace quorvel::cli::testing
