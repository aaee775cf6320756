// Links of a chosen length for the QR code tests.
#pragma once

#include <QString>

namespace quorvel::testing {

// An https address of exactly the given number of bytes, in byte mode (lower-case letters).
inline QString link_of_bytes(int bytes) {
  const QString start = QStringLiteral("https://127.0.0.1/");
  return start + QString(bytes - start.size(), QLatin1Char('a'));
}

}  // namespace quorvel::testing
