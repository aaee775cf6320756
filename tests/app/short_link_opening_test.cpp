/*
 * Checks which result box texts open_short_link hands to the opener, with a fresh window and
 * RecordingOpener for each case. The opener must have received the text once and unchanged, or
 * nothing at all.
 */
#include "app/short_link_opening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/recording_opener.h"
#include "support/fake_window_controls.h"

namespace quorvel::app {
namespace {

struct OpenCase {
  const char* result_box;
  bool opened;
};

TEST(OpenShortLink, OpensOnlyWebAddresses) {
  const OpenCase cases[] = {
      {"https://127.0.0.1/a", true},
      {"HTTP://127.0.0.1/b", true},
      {"hTtPs://127.0.0.1/c", true},
      {"http://", true},
      {"", false},
      {R"({"url":"http://127.0.0.1/d"})", false},
      {" http://127.0.0.1/e", false},
      {"ftp://127.0.0.1/f", false},
      {"http:/127.0.0.1/g", false},
      {"file:///etc/hostname", false},
  };
  for (const OpenCase& c : cases) {
    testing::FakeWindowControls window;
    window.texts[std::string(catalogue::control::short_link)] = c.result_box;
    testing::RecordingOpener opener;

    open_short_link(window, opener);

    const std::vector<std::string> expected =
        c.opened ? std::vector<std::string>{c.result_box} : std::vector<std::string>{};
    EXPECT_EQ(opener.opened, expected) << c.result_box;
  }
}

}  // namespace
}  // namespace quorvel::app
