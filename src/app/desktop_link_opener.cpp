#include "app/desktop_link_opener.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/qt_text.h"

namespace quorvel::app {

void DesktopLinkOpener::open(std::string_view address) {
  const QUrl url(to_qstring(address), QUrl::TolerantMode);
  const QString scheme = url.scheme();
  // Nothing is reported when the address cannot be opened.
  if (url.isValid() && (scheme == "http" || scheme == "https")) QDesktopServices::openUrl(url);
}

}  // namespace quorvel::app
