// How the window shows a new link's check beside the result box, never in
// its text: a green "✓", a grey "?" with why, or a red "!" naming where the
// link really leads.
#pragma once

#include <QString>

#include "core/link_check.h"

namespace quorvel::app {

struct LinkCheckNote {
  QString mark;     // one character
  QString colour;   // a CSS colour for the mark
  QString tooltip;  // plain text
};

LinkCheckNote describe_check(const core::LinkCheck& check);

// A web address for people to read: as it stands, and when its host has
// non-ASCII letters, the host in both its Unicode and its xn-- forms, so a
// look-alike cannot pass as another. `address` is UTF-8.
QString readable_address(const std::string& address);

}  // namespace quorvel::app
