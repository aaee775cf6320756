// Input: what a browser might write to quorvel-native-host's standard input.
// Every frame is read within the limit or ends the input; every message read
// is a request or an error whose reply is one JSON object within the limit,
// repeating no long type or id, and a message framed again reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "host/frame.h"
#include "host/host_reply.h"
#include "host/host_request.h"

namespace {

using namespace quorvel::host;

ReadSome reader_of(std::string_view& rest) {
  return [&rest](char* buffer, std::size_t size) -> long {
    // Odd pieces, as a pipe may hand them out.
    const std::size_t count = std::min({size, rest.size(), std::size_t{7}});
    std::memcpy(buffer, rest.data(), count);
    rest.remove_prefix(count);
    return static_cast<long>(count);
  };
}

void check_message(const std::string& message) {
  const std::string frame = framed(message);
  std::string_view again = frame;
  const FrameRead reread = read_frame(reader_of(again));
  if (reread.end != FrameEnd::none || reread.message != message) std::abort();

  const ParsedRequest parsed = parse_request(message);
  if (parsed.type_word.size() > max_repeated_size) std::abort();
  if (parsed.id.is_string() && parsed.id.get_ref<const std::string&>().size() > max_repeated_size)
    std::abort();
  std::string reply;
  if (const auto* error = std::get_if<RequestError>(&parsed.request)) {
    if (error->message.empty()) std::abort();
    reply = reply_message(error_reply(parsed.type_word, parsed.id, error->message));
  } else {
    const Request& request = std::get<Request>(parsed.request);
    if (request.type == RequestType::expand && parsed.type_word != "expand") std::abort();
    if (request.type == RequestType::shorten && parsed.type_word != "shorten") std::abort();
    reply = reply_message(reply_head(parsed.type_word, parsed.id, true));
  }
  if (reply.size() > max_message_size) std::abort();
  const auto document = nlohmann::json::parse(reply, nullptr, false);
  if (!document.is_object() || !document.contains("ok")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const ReadSome read = reader_of(rest);
  for (;;) {
    const FrameRead frame = read_frame(read);
    if (frame.end != FrameEnd::none) {
      if (frame.end != FrameEnd::closed && frame_end_text(frame).empty()) std::abort();
      return 0;
    }
    if (frame.message.size() != frame.announced || frame.announced > max_message_size) std::abort();
    check_message(frame.message);
  }
}
