/*
 * Runs the host program as a child process and talks to it over pipes, the way a browser does,
 * while its error output goes to a file. Messages are framed and written to its input; replies are
 * gathered in one buffer until a whole frame is there. Waiting for the exit fills that same
 * buffer, so a reply that comes late can still be taken afterwards. The host is meant to end when
 * its input is closed, so close the input before waiting; the destructor does both if a test has
 * not.
 */
#include "host/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/caller_origin.h"
#include "host/frame.h"

extern char** environ;

namespace quorvel::host::testing {
namespace {

using Clock = std::chrono::steady_clock;

// An entry without "=" is taken whole, as substr then runs to the end of the text.
std::string variable_name(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The first entry of a name wins: the test's own come first, then the XDG folders under home, and
// an inherited variable is added only if its name is not there yet. A test that passes HOME=/x
// thus keeps the real HOME out.
std::vector<std::string> child_environment(const std::string& home, std::vector<std::string> entries) {
  for (const char* folder : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    entries.push_back(std::string(folder) + "=" + home + "/" + folder);
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    if (std::ranges::none_of(entries,
                             [&](const std::string& e) { return variable_name(e) == variable_name(entry); }))
      entries.push_back(entry);
  }
  return entries;
}

// The pointers lead into the texts, so the texts must outlive the list and stay unchanged. The
// null at the end is how posix_spawn finds where the list stops.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (std::string& text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

}  // namespace

std::string own_origin() { return "chrome-extension://" + std::string(chromium_extension_id) + "/"; }

// The process id and the clock go into the error file's name, so two hosts under one home do not
// write to the same file.
HostProcess::HostProcess(std::vector<std::string> arguments, const std::string& home,
                         std::vector<std::string> environment)
    : error_file_(home + "/host-stderr-" + std::to_string(::getpid()) + "-" +
                  std::to_string(Clock::now().time_since_epoch().count())) {
  int input_pipe[2];
  int output_pipe[2];
  // Close-on-exec keeps the test's own pipe ends out of the child. If the child held the writing
  // end of its own input, it would never see that input end. The copies made by dup2 below do not
  // carry the flag and stay open.
  if (::pipe2(input_pipe, O_CLOEXEC) != 0 || ::pipe2(output_pipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  const int error_descriptor = ::open(error_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (error_descriptor < 0) throw std::runtime_error("cannot open " + error_file_);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input_pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, error_descriptor, STDERR_FILENO);
  arguments.insert(arguments.begin(), QUORVEL_HOST_BINARY);
  std::vector<std::string> variables = child_environment(home, std::move(environment));
  const int spawned = posix_spawn(&child_, QUORVEL_HOST_BINARY, &actions, nullptr, pointers(arguments).data(),
                                  pointers(variables).data());
  // The child's ends are closed here whether or not it started. While the test still held the
  // writing end of the output, reading could never reach its end.
  posix_spawn_file_actions_destroy(&actions);
  ::close(input_pipe[0]);
  ::close(output_pipe[1]);
  ::close(error_descriptor);
  if (spawned != 0) throw std::runtime_error("posix_spawn failed");
  input_ = input_pipe[1];
  output_descriptor_ = output_pipe[0];
}

HostProcess::~HostProcess() {
  close_input();
  if (!status_) wait(5s);
  if (output_descriptor_ >= 0) ::close(output_descriptor_);
  ::unlink(error_file_.c_str());
}

void HostProcess::send_bytes(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(input_, bytes.data() + done, bytes.size() - done);
    if (written <= 0) throw std::runtime_error("the host's input is closed");
    done += static_cast<std::size_t>(written);
  }
}

void HostProcess::send(const nlohmann::json& message) { send_bytes(framed(message.dump())); }

void HostProcess::close_input() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

// True only when new bytes were added to output_. False means the time is up, the host closed its
// output or the read failed; in the last two cases the descriptor is closed and later calls return
// at once.
bool HostProcess::read_more(Clock::time_point deadline) {
  if (output_descriptor_ < 0) return false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd wait_for{output_descriptor_, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, and the check of the time left decides
    // whether to stop.
    if (::poll(&wait_for, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[65536];
    const ssize_t got = ::read(output_descriptor_, buffer, sizeof buffer);
    if (got <= 0) {
      ::close(output_descriptor_);
      output_descriptor_ = -1;
      return false;
    }
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
}

std::optional<nlohmann::json> HostProcess::reply(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    // A frame is four length bytes and then the message, so a message of 2 bytes is whole at 6.
    // Whatever follows it stays in the buffer for the next call.
    if (output_.size() >= 4) {
      std::uint32_t length = 0;
      std::memcpy(&length, output_.data(), 4);
      if (output_.size() >= 4 + std::size_t{length}) {
        const std::string message = output_.substr(4, length);
        output_.erase(0, 4 + std::size_t{length});
        return nlohmann::json::parse(message);
      }
    }
    if (!read_more(deadline)) return std::nullopt;
  }
}

nlohmann::json HostProcess::ask(const nlohmann::json& message) {
  send(message);
  return reply().value_or(nlohmann::json());
}

int HostProcess::wait(std::chrono::milliseconds timeout) {
  // A child can be waited for only once, so later calls give the stored result.
  if (status_) return *status_;
  const Clock::time_point deadline = Clock::now() + timeout;
  int status = 0;
  while (::waitpid(child_, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, &status, 0);
      // -1 marks a host that had to be killed because it was still running at the deadline.
      status_ = -1;
      return -1;
    }
    // Keep the output flowing, so a host with much to say is never stuck on a full pipe.
    read_more(Clock::now() + 10ms);
  }
  // The host has ended, but the pipe may still hold its last output. This reads on until the end,
  // or until nothing has come for a second.
  while (read_more(Clock::now() + 1s)) {
  }
  // An end by signal is told the way shells do it: signal 9 gives 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return *status_;
}

// To be called while this object lives, as the destructor removes the file.
std::string HostProcess::error_text() const {
  std::ifstream file(error_file_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace quorvel::host::testing
