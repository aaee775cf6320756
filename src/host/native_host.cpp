/*
 * Runs the host from start to exit code: it sets the message channel aside, checks the caller,
 * then answers frames one at a time until the input closes. Problems that end the run before or
 * between messages are told twice, on standard error and as an error reply with no id, except when
 * there is no channel to reply on.
 */
#include "host/native_host.h"

#include "core/descriptor_io.h"
#include "front/json_output.h"
#include "front/run_settings.h"
#include "host/caller_origin.h"
#include "host/frame.h"
#include "host/host_reply.h"
#include "host/host_session.h"
#include "host/message_channel.h"

namespace quorvel::host {
namespace {

// Gives read_frame its source of bytes, so that framing does not depend on where they come from.
long read_input(char* buffer, std::size_t size) {
  return core::read_some(core::standard_input, buffer, size);
}

int refuse(int channel, std::span<const char* const> arguments, front::StandardError& errors) {
  const std::string caller = caller_named(arguments);
  const std::string message = "this host answers only Quorvel's own extension, not " +
                              (caller.empty() ? "an unnamed caller" : caller);
  errors.report(message);
  // The result of the write is not needed, as the host ends with 1 either way.
  write_frame(channel, reply_message(error_reply("error", nullptr, message)));
  return 1;
}

int serve(int channel, front::StandardError& errors) {
  const auto resolved = front::resolve_settings({});
  if (const auto* error = std::get_if<front::UsageError>(&resolved)) {
    errors.report(error->message);
    write_frame(channel, reply_message(error_reply("error", nullptr, error->message)));
    return 1;
  }
  const auto& settings = std::get<front::RunSettings>(resolved);
  for (const std::string& warning : settings.warnings) errors.report(warning);
  // The session lives outside the loop so that its catalogue and history serve all messages.
  HostSession session(settings, errors);
  for (;;) {
    const FrameRead read = read_frame(read_input);
    // Input closed here is the normal end and gives 0; a broken frame or a failed write gives 1.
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

int run_native_host(std::span<const char* const> arguments) {
  front::StandardError errors(core::standard_error, "quorvel-native-host");
  // Comes before anything else that could print, since stray output among the frames would break
  // them.
  const int channel = set_aside_message_channel();
  if (channel < 0) {
    errors.report("standard output cannot be set aside for the browser's messages");
    return 1;
  }
  // The caller is checked before settings are read or a message is taken from the input.
  if (!is_own_extension(arguments)) return refuse(channel, arguments, errors);
  return serve(channel, errors);
}

}  // namespace quorvel::host
