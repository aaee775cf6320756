/*
 * Turns location text into a web base address or a canonical folder path, and joins index and
 * document names onto a base address. parse_catalogue_location chooses by scheme and leaves web
 * addresses to remote; a refusal comes back as a message, not an exception.
 */
#include "catalogue/catalogue_location.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "text/case.h"
#include "text/cut.h"

namespace quorvel::catalogue {
namespace {

bool is_printable_ascii(std::string_view text) {
  // Bytes from 0x80 up fail whether char is signed (negative, so below a space) or unsigned (above
  // 0x7F).
  return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// The location as an error message may quote it: no control byte reaches the terminal.
std::string printable(std::string_view text) {
  std::string out(text);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7F; }, '?');
  return out;
}

ParsedLocation error(std::string message) { return {std::nullopt, std::move(message)}; }

ParsedLocation remote(std::string_view address, std::string_view scheme) {
  const std::string_view rest = address.substr(scheme.size());
  // A rest of "host:8080/cat" gives "host:8080"; with no delimiter, npos makes substr take the
  // whole rest.
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  if (!is_printable_ascii(address))
    return error("catalogue address holds spaces, control or non-ASCII characters (percent-encode them): " +
                 printable(address));
  // Only the host part is searched, so an "@" later in the path is accepted.
  if (host.empty() || host.find_first_of("@") != std::string_view::npos)
    return error("catalogue address has no plain host name: " + printable(address));
  if (rest.find_first_of("?#") != std::string_view::npos)
    return error("catalogue address must not hold a query or fragment: " + printable(address));
  std::string base(address);
  // The joins add no slash of their own: "host/cat" would become "host/catPlugList.json".
  if (!base.ends_with('/')) base += '/';
  return {CatalogueLocation{CatalogueLocation::Kind::remote, std::move(base)}, {}};
}

}  // namespace

text::Text index_address(std::string_view base_address) {
  return text::concat_text({base_address, "PlugList.json"});
}

text::Text document_address(std::string_view base_address, std::string_view file_name) {
  return text::concat_text({base_address, "plug/", file_name});
}

ParsedLocation parse_catalogue_location(std::string_view text) {
  for (std::string_view scheme : {"http://", "https://"})
    if (text::starts_with_ignoring_ascii_case(text, scheme)) return remote(text, scheme);
  if (text.find("://") != std::string_view::npos)
    return error("catalogue location must be an http:// or https:// address or a folder (" +
                 printable(text.substr(0, text.find("://") + 3)) + " is not supported): " + printable(text));
  if (text.empty()) return error("catalogue location is empty");
  std::error_code failure;
  // canonical fails for a path that does not exist, and makes a relative one absolute, so a later
  // change of working directory does not matter.
  const std::filesystem::path folder = std::filesystem::canonical(std::filesystem::path(text), failure);
  if (failure || !std::filesystem::is_directory(folder, failure))
    return error("catalogue location is neither an http(s) address nor an existing folder: " +
                 printable(text));
  return {CatalogueLocation{CatalogueLocation::Kind::folder, folder.string()}, {}};
}

}  // namespace quorvel::catalogue
