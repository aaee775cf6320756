/*
 * Supplies the help passages that say where history, own services and browser manifests are kept
 * on Windows. Each function returns a view of a string literal, so the text stays valid for the
 * whole run. The XDG file defines the same functions, so a program can link only one of the two.
 */
#include "cli/place_notes.h"

namespace quorvel::cli {

// The line breaks are part of the text, and the last line has none.
std::string_view history_place_note() {
  return "The history is kept in %LOCALAPPDATA%\\Quorvel\\ (in portable mode in the data\n"
         "folder beside quorvel-cli.exe), shared with the window; history=off in\n"
         "quorvel.conf, or --no-history, turns it off.";
}

std::string_view services_place_note() {
  return "Own services are documents in %APPDATA%\\Quorvel\\services\\ (in portable mode\n"
         "in the data folder beside quorvel-cli.exe), listed after the catalogue's\n"
         "services and numbered on. The options above are those of service add. $Key$\n"
         "in the API path, the data or a header is replaced by the key only when the\n"
         "request is sent; the key is kept in the Windows Credential Manager, never\n"
         "written to a file.";
}

std::string_view browser_place_note() {
  // At the end of this line the backslash pair prints one backslash, and the \n after it breaks
  // the line.
  return "The manifests go to %LOCALAPPDATA%\\Quorvel\\NativeMessagingHosts\\ (chromium\\\n"
         "for Chrome and Edge, firefox\\ for Firefox) and name quorvel-native-host.exe\n"
         "beside this quorvel-cli.exe. Each is made known to its browsers under\n"
         "HKEY_CURRENT_USER\\Software\\Google\\Chrome, \\Microsoft\\Edge and \\Mozilla,\n"
         "in NativeMessagingHosts\\io.github.quorvel.quorvel. Each file written or\n"
         "removed is printed, one per line, and each registry key after it.";
}

}  // namespace quorvel::cli
