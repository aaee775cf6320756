/*
 * Supplies the same help passages for systems that use the XDG folders. Each is a string literal
 * with its line breaks written in and none at the end.
 */
#include "cli/place_notes.h"

namespace quorvel::cli {

std::string_view history_place_note() {
  return "The history is $XDG_DATA_HOME/quorvel/history.sqlite3, shared with the\n"
         "window; history=off in quorvel.conf, or --no-history, turns it off.";
}

std::string_view services_place_note() {
  // $XDG_CONFIG_HOME and $Key$ are plain characters here; nothing in this function expands them.
  return "Own services are documents in $XDG_CONFIG_HOME/quorvel/services/, listed\n"
         "after the catalogue's services and numbered on. The options above are those\n"
         "of service add. $Key$ in the API path, the data or a header is replaced by\n"
         "the key only when the request is sent; the key is never written to a file.";
}

std::string_view browser_place_note() {
  // <prefix> is likewise returned as it stands, not filled in with a real folder.
  return "The manifests go to $XDG_CONFIG_HOME/chromium/NativeMessagingHosts/ and\n"
         "~/.mozilla/native-messaging-hosts/, and name the quorvel-native-host\n"
         "installed beside this quorvel-cli (<prefix>/lib/quorvel/). Each file\n"
         "written or removed is printed, one per line.";
}

}  // namespace quorvel::cli
