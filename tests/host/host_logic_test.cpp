// The host's pieces without a process: framing, requests, callers, QR codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/qr_code.h"
#include "host/caller_origin.h"
#include "host/frame.h"
#include "host/host_reply.h"
#include "host/host_request.h"
#include "host/qr_svg.h"

namespace quorvel::host {
namespace {

using ::testing::HasSubstr;

// Copies the number as it lies in memory, which is the native byte order the frames use. On a
// little-endian machine 19 becomes the bytes 13 00 00 00 in hexadecimal.
std::string length_bytes(std::uint32_t length) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &length, 4);
  return bytes;
}

// Reads frames from the bytes, handing out at most `chunk` at a time as a pipe may.
std::vector<FrameRead> frames_of(const std::string& bytes, std::size_t chunk = 3) {
  std::size_t at = 0;
  // Once all the bytes are handed out the count is 0, which is how a read tells the end of a pipe.
  // With the default chunk of 3, the four length bytes come as 3 and then 1, so read_frame has to
  // go on after a short read.
  const ReadSome read = [&](char* buffer, std::size_t size) -> long {
    const std::size_t count = std::min({size, chunk, bytes.size() - at});
    std::memcpy(buffer, bytes.data() + at, count);
    at += count;
    return static_cast<long>(count);
  };
  std::vector<FrameRead> frames;
  // The result that ends the loop is kept too, so the list is never empty and is one longer than
  // the number of whole messages.
  do frames.push_back(read_frame(read));
  while (frames.back().end == FrameEnd::none);
  return frames;
}

TEST(HostFrame, MessagesRoundTripInNativeByteOrder) {
  const std::string framed_message = framed(R"({"type":"services"})");
  // The JSON text is 19 bytes long, and the length counts the message alone, without its own four
  // bytes.
  EXPECT_EQ(framed_message.substr(0, 4), length_bytes(19));
  const auto frames = frames_of(framed_message + framed("") + framed("{}"));
  // Three messages and the closing end. The empty message has a length of 0 and must not be taken
  // for the end of the input.
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].message, R"({"type":"services"})");
  EXPECT_EQ(frames[1].message, "");
  EXPECT_EQ(frames[2].message, "{}");
  EXPECT_EQ(frames[3].end, FrameEnd::closed);
}

TEST(HostFrame, BadFramesEndTheInput) {
  struct Case {
    const char* name;
    std::string bytes;
    FrameEnd end;
    const char* words;
  };
  // Each input goes wrong in its first frame, so one result is expected. The first has two of the
  // four length bytes, and its explicit size keeps the zero byte in the string. The second
  // announces 10 bytes and brings 2. The last two are refused by the length alone, with no message
  // bytes behind it; 0xffffffff is the 4294967295 in the expected words.
  const Case cases[] = {
      {"a length cut short", std::string("\x05\x00", 2), FrameEnd::truncated, "inside a message's length"},
      {"fewer bytes than announced", length_bytes(10) + "{}", FrameEnd::truncated, "before the 10 bytes"},
      {"one byte over the limit", length_bytes(max_message_size + 1), FrameEnd::too_large, "not read"},
      {"the largest length there is", length_bytes(0xffffffff), FrameEnd::too_large, "4294967295 bytes"},
  };
  for (const Case& c : cases) {
    const auto frames = frames_of(c.bytes);
    ASSERT_EQ(frames.size(), 1u) << c.name;
    EXPECT_EQ(frames[0].end, c.end) << c.name;
    EXPECT_THAT(frame_end_text(frames[0]), HasSubstr(c.words)) << c.name;
  }
  // The limit itself is still read.
  const std::string largest(max_message_size, ' ');
  // Larger pieces are used here, as three bytes at a time would take very many reads for a message
  // of this size.
  EXPECT_EQ(frames_of(framed(largest), 1 << 16)[0].message.size(), max_message_size);
}

TEST(HostFrame, AFailedReadIsNoEnd) {
  // Returns -1 as the system's read does on failure. It must stay apart from 0, which means the
  // other side closed the pipe.
  const ReadSome failing = [](char*, std::size_t) -> long { return -1; };
  EXPECT_EQ(read_frame(failing).end, FrameEnd::read_failed);
}

TEST(HostRequest, ReadsEachTypeAndItsMembers) {
  const auto shorten =
      parse_request(R"({"type":"shorten","address":"https://example.com/a","service":3,"alias":"x","id":7})");
  const auto& request = std::get<Request>(shorten.request);
  EXPECT_EQ(request.type, RequestType::shorten);
  EXPECT_EQ(request.address, "https://example.com/a");
  // A service given as a number is kept as text, so numbers and names reach the rest of the host
  // in the same form. The id keeps its JSON type and stays the number 7.
  EXPECT_EQ(request.service, "3");
  EXPECT_EQ(request.alias, "x");
  EXPECT_EQ(shorten.id, 7);

  const auto by_name = parse_request(R"({"type":"shorten","address":"a","service":"is.gd","alias":null})");
  EXPECT_EQ(std::get<Request>(by_name.request).service, "is.gd");
  // A null alias counts as none given, where other values that are not strings are refused, as the
  // empty array in the next test is.
  EXPECT_EQ(std::get<Request>(by_name.request).alias, std::nullopt);
  EXPECT_EQ(std::get<Request>(parse_request(R"({"type":"expand","link":"https://s/1"})").request).link,
            "https://s/1");
  // Members the host does not know are passed over, whatever their type.
  EXPECT_EQ(std::get<Request>(parse_request(R"({"type":"services","extra":[1]})").request).type,
            RequestType::services);
}

TEST(HostRequest, RefusesWhatItCannotRead) {
  // Each message is paired with a part of the error it must give. A missing member and one of the
  // wrong type get different words, and -1 is refused as a service although it is a JSON number.
  const std::pair<std::string, const char*> cases[] = {
      {"{", "not valid JSON"},
      {"{\"type\":\"shorten\",\"address\":\"\xff\"}", "not valid JSON in UTF-8"},
      {"\"services\"", "must be a JSON object"},
      {"[]", "must be a JSON object"},
      {"{}", "no \"type\""},
      {R"({"type":1})", "no \"type\""},
      {R"({"type":"delete"})", "unknown request type"},
      {R"({"type":"shorten"})", "no \"address\""},
      {R"({"type":"shorten","address":5})", "\"address\" must be a string"},
      {R"({"type":"shorten","address":"a","service":-1})", "\"service\" must be a number or a name"},
      {R"({"type":"shorten","address":"a","service":true})", "\"service\" must be a number or a name"},
      {R"({"type":"shorten","address":"a","alias":[]})", "\"alias\" must be a string"},
      {R"({"type":"expand"})", "no \"link\""},
      {R"({"type":"expand","link":{}})", "\"link\" must be a string"},
  };
  for (const auto& [message, words] : cases) {
    const auto parsed = parse_request(message);
    ASSERT_TRUE(std::holds_alternative<RequestError>(parsed.request)) << message;
    EXPECT_THAT(std::get<RequestError>(parsed.request).message, HasSubstr(words)) << message;
  }
}

TEST(HostRequest, ATypeOrIdTooLongToRepeatIsNotRepeated) {
  // As the message checked below says, the limit is 256 bytes: this text just fits, and the next
  // one, at 257, does not.
  const std::string longest(max_repeated_size, 'x');
  const std::string over = longest + 'x';
  const auto kept = parse_request(nlohmann::json{{"type", "services"}, {"id", longest}}.dump());
  EXPECT_EQ(kept.id, longest);
  EXPECT_TRUE(std::holds_alternative<Request>(kept.request));

  const auto long_id = parse_request(nlohmann::json{{"type", "services"}, {"id", over}}.dump());
  // The id is dropped to null and the request refused, though its type is valid. The type word is
  // kept, so the reply can still name it.
  EXPECT_EQ(long_id.id, nullptr);
  EXPECT_EQ(long_id.type_word, "services");
  ASSERT_TRUE(std::holds_alternative<RequestError>(long_id.request));
  EXPECT_EQ(std::get<RequestError>(long_id.request).message, "\"id\" is over 256 bytes");

  const auto long_type = parse_request(nlohmann::json{{"type", over}, {"id", 7}}.dump());
  // The other way round: the long type is emptied, while the short id is still there to be
  // repeated.
  EXPECT_EQ(long_type.type_word, "");
  EXPECT_EQ(long_type.id, 7);
  ASSERT_TRUE(std::holds_alternative<RequestError>(long_type.request));
  EXPECT_THAT(std::get<RequestError>(long_type.request).message, HasSubstr("unknown request type"));
}

TEST(HostReply, AReplyOverTheLimitBecomesAnErrorWithin) {
  nlohmann::ordered_json reply = reply_head("expand", "r1", true);
  // The link alone is as long as the limit, so its quotes and the other members take the reply
  // over it. The error that replaces it must keep the type and the id, by which the browser side
  // can match it to its request.
  reply["link"] = std::string(max_message_size, 'x');
  const auto error = nlohmann::json::parse(reply_message(reply));
  EXPECT_EQ(
      error,
      nlohmann::json::parse(
          R"({"type":"expand","id":"r1","ok":false,"error":"the reply is over the browser's limit of 1 MiB"})"));
}

TEST(HostCaller, OnlyQuorvelsOwnExtensionIsServed) {
  // Chromium passes the caller's origin as the first argument, and may add more after it. Firefox
  // passes the manifest's path first and the extension's id second.
  const std::string own = "chrome-extension://" + std::string(chromium_extension_id) + "/";
  const std::string firefox(firefox_extension_id);
  using Arguments = std::vector<const char*>;
  EXPECT_TRUE(is_own_extension(Arguments{own.c_str()}));
  EXPECT_TRUE(is_own_extension(Arguments{own.c_str(), "--parent-window=0"}));
  EXPECT_TRUE(is_own_extension(Arguments{"/usr/lib/mozilla/native-messaging-hosts/x.json", firefox.c_str()}));
  EXPECT_FALSE(is_own_extension(Arguments{}));
  EXPECT_FALSE(is_own_extension(Arguments{"chrome-extension://abcdefghijklmnopabcdefghijklmnop/"}));
  // Without the closing slash the origin is not the one expected, so the comparison is of the
  // whole text and not of its beginning.
  EXPECT_FALSE(
      is_own_extension(Arguments{("chrome-extension://" + std::string(chromium_extension_id)).c_str()}));
  // Firefox's id counts only in second place, behind the manifest's path; alone, in first place,
  // it is refused.
  EXPECT_FALSE(is_own_extension(Arguments{firefox.c_str()}));
  EXPECT_FALSE(is_own_extension(Arguments{"/x.json", "other@example.org"}));
  EXPECT_EQ(caller_named(Arguments{"/x.json", "other@example.org"}), "other@example.org");
}

TEST(HostQr, DrawsEveryModuleOfTheCodeInsideItsQuietZone) {
  const std::string link = "https://s.example/abc";
  const auto svg = qr_svg(link);
  ASSERT_TRUE(svg);
  const core::QrCode code = core::encode_qr(link);
  // The quiet zone lies on both sides, so it is added twice: a code 25 modules wide with a zone of
  // 4 would give 33.
  const std::string side = std::to_string(code.matrix.width + 2 * core::qr_quiet_zone);
  EXPECT_THAT(*svg, HasSubstr("viewBox=\"0 0 " + side + " " + side + "\""));
  // Each run is a line a module thick through the middle of its row: drawn
  // again module by module, the lines give the code's matrix.
  const int width = code.matrix.width;
  std::vector<std::uint8_t> drawn(code.matrix.dark.size(), 0);
  // The search for line commands starts at the path's data, so a capital M earlier in the picture
  // is not read as one.
  const std::size_t path = svg->find(" d=\"");
  ASSERT_NE(path, std::string::npos);
  for (std::size_t at = svg->find('M', path); at != std::string::npos; at = svg->find('M', at + 1)) {
    int x = 0, y = 0, run = 0;
    // Each command gives a start column, a row and a length; the .5 puts the line in the middle of
    // the row. Were the zone 4, "M4 4.5h7" would darken the first seven modules of the first row.
    ASSERT_EQ(std::sscanf(svg->c_str() + at, "M%d %d.5h%d", &x, &y, &run), 3) << svg->substr(at, 20);
    x -= core::qr_quiet_zone;
    y -= core::qr_quiet_zone;
    // Checked before anything is written, as the loop below uses these numbers as indexes into
    // drawn. A run that reaches into the quiet zone fails here too.
    ASSERT_TRUE(x >= 0 && y >= 0 && run > 0 && x + run <= width && y < width) << svg->substr(at, 20);
    for (int i = 0; i < run; ++i) drawn[static_cast<std::size_t>(y) * width + x + i] = 1;
  }
  // Equal only if each dark module was drawn and no light one was.
  EXPECT_EQ(drawn, code.matrix.dark);
  EXPECT_EQ(qr_svg(""), std::nullopt);
  // The largest QR code holds 2953 bytes, and small letters need its byte mode, so 3000 of them
  // cannot fit.
  EXPECT_EQ(qr_svg(std::string(3000, 'a')), std::nullopt);
}

}  // namespace
}  // namespace quorvel::host
