// quorvel-native-host: Quorvel for the browser extension, over native
// messaging on standard input and output, until the browser closes the input.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <span>

#include "front/json_output.h"
#include "front/run_settings.h"
#include "host/caller_origin.h"
#include "host/frame.h"
#include "host/host_reply.h"
#include "host/host_session.h"

namespace {

using namespace quorvel::host;

long read_input(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

int refuse(int channel, std::span<const char* const> arguments, quorvel::front::StandardError& errors) {
  const std::string caller = caller_named(arguments);
  const std::string message = "this host answers only Quorvel's own extension, not " +
                              (caller.empty() ? "an unnamed caller" : caller);
  errors.report(message);
  write_frame(channel, reply_message(error_reply("error", nullptr, message)));
  return 1;
}

int serve(int channel, quorvel::front::StandardError& errors) {
  const auto resolved = quorvel::front::resolve_settings({});
  if (const auto* error = std::get_if<quorvel::front::UsageError>(&resolved)) {
    errors.report(error->message);
    write_frame(channel, reply_message(error_reply("error", nullptr, error->message)));
    return 1;
  }
  const auto& settings = std::get<quorvel::front::RunSettings>(resolved);
  for (const std::string& warning : settings.warnings) errors.report(warning);
  HostSession session(settings, errors);
  for (;;) {
    const FrameRead read = read_frame(read_input);
    if (read.end == FrameEnd::closed) return 0;
    if (read.end != FrameEnd::none) {
      // What follows cannot be told from a message any more: one error, then the end.
      const std::string problem = frame_end_text(read);
      errors.report(problem);
      write_frame(channel, reply_message(error_reply("error", nullptr, problem)));
      return 1;
    }
    if (!write_frame(channel, session.answer(read.message))) return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A browser that goes away shows as a failed write, which ends the host.
  signal(SIGPIPE, SIG_IGN);
  quorvel::front::StandardError errors(STDERR_FILENO, "quorvel-native-host");
  // Frames leave through a descriptor of their own; whatever else writes to
  // standard output, a library included, lands on standard error instead of
  // corrupting the channel.
  const int channel = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (channel < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    errors.report("standard output cannot be set aside for the browser's messages");
    return 1;
  }
  const std::span<const char* const> arguments(argv + (argc > 0 ? 1 : 0), argc > 0 ? argc - 1 : 0);
  if (!is_own_extension(arguments)) return refuse(channel, arguments, errors);
  return serve(channel, errors);
}
