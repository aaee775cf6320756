// Conversions between Qt strings and the GBK text the lower layers speak.
#pragma once

#include <QString>
#include <string_view>

#include "text/text.h"

namespace quorvel::app {

QString to_qstring(std::string_view gbk);
// Characters GBK cannot hold become "?".
text::Text to_gbk(const QString& text);

}  // namespace quorvel::app
