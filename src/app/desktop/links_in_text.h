// A text's links shortened outside the window, as the batch window sends
// them: one batch through one service, each link checked and kept in the
// history like any other, the text given back with every link made replaced.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/link_batch.h"
#include "history/history_entry.h"

namespace quorvel::app {

// The service a text's links go through, as the interface list holds it (GBK).
struct TextService {
  core::RequestDescription request;
  std::string name;
  std::string method;
  std::string api_path;
};

struct LinksReplaced {
  std::string text;  // UTF-8; each link not made stands as it stood
  core::BatchSummary summary;
  QString first_failure;           // why the first link not made was not, as the window says it
  std::vector<std::string> links;  // each short link made once, in the text's order (UTF-8)
};

// What the history keeps of each link made, once, with its check; told as it arrives.
using KeepInHistory = std::function<void(history::NewEntry)>;

// Sends every link of `utf8_text` and waits for the last; for a thread other
// than the window's. `options.request` is taken from `service`.
LinksReplaced replace_links_in_text(std::string_view utf8_text, const TextService& service,
                                    core::BatchOptions options, const KeepInHistory& keep);

}  // namespace quorvel::app
