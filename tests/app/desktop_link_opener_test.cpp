// The desktop opener hands only http and https addresses to the desktop.
#include "app/desktop_link_opener.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <string>
#include <vector>

#include "app/qt_test_application.h"

namespace quorvel::app {
namespace {

// Stands in for the desktop: every address handed over for its scheme is kept.
class DesktopStandIn final : public QObject {
  Q_OBJECT

 public:
  // The cases below use no scheme outside this list; one without an entry would go to the real
  // desktop instead of being recorded.
  static constexpr const char* schemes[] = {"http", "https", "ftp", "file", "mailto", "javascript", "data"};

  DesktopStandIn() {
    // Qt looks up the slot by this string at run time, so renaming take() alone would still
    // compile but record nothing.
    for (const char* scheme : schemes) QDesktopServices::setUrlHandler(scheme, this, "take");
  }
  ~DesktopStandIn() override {
    for (const char* scheme : schemes) QDesktopServices::unsetUrlHandler(scheme);
  }

  std::vector<std::string> taken;

 public slots:
  void take(const QUrl& url) { taken.push_back(url.toString().toStdString()); }
};

TEST(DesktopLinkOpener, HandsOverOnlyWebAddresses) {
  testing::qt_application();
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1/a", true},    {"https://127.0.0.1/b", true},
      {"HTTPS://127.0.0.1/c", true},   {"ftp://127.0.0.1/d", false},
      {"file:///etc/hostname", false}, {"mailto:a@127.0.0.1", false},
      {"javascript:alert(1)", false},  {"data:text/html,<b>x</b>", false},
      {"127.0.0.1/e", false},          {"", false},
  };
  for (const auto& [address, handed_over] : cases) {
    DesktopStandIn desktop;
    DesktopLinkOpener().open(address);
    EXPECT_EQ(desktop.taken.size(), handed_over ? 1u : 0u) << address;
  }
}

}  // namespace
}  // namespace quorvel::app

#include "desktop_link_opener_test.moc"
