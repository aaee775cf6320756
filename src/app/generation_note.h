// Why a generation ended as it did, told beside the result box without
// touching its text: a grey line the box shows while it is empty, its tooltip,
// and a short red mark that stays visible when the box shows an error page.
#pragma once

#include <QString>
#include <chrono>

#include "core/generation.h"

namespace quorvel::app {

struct GenerationNote {
  QString placeholder;  // shown greyed in the box while it is empty
  QString tooltip;      // rich text, everything from the reply escaped
  QString mark;         // a few characters, "" when nothing went wrong
};

// The most of a reply the tooltip shows, in characters.
inline constexpr int reply_excerpt_length = 400;

// For any generation: one that sent a request, or one that sent none and why
// (the address or the name refused, no key, a method neither GET nor POST).
// service is the interface's name.
GenerationNote describe_generation(const core::Generation& generation, const QString& service,
                                   std::chrono::milliseconds took);

}  // namespace quorvel::app
