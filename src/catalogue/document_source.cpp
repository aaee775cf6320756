/*
 * Reads a catalogue from the web, a folder or memory and gives each result as a Fetched, with
 * failures as values, so the caller need not know the source. RecordingSource wraps another source
 * and copies what arrives until its bound is passed.
 */
#include "catalogue/document_source.h"

#include <cctype>

#include "catalogue/catalogue_location.h"
#include "catalogue/folder_file.h"
#include "http/http_request.h"
#include "text/code_page.h"

namespace quorvel::catalogue {
namespace {

// "200 OK" passes, "20" and "404 Not Found" do not. The casts matter because isdigit is undefined
// for negative char values.
bool is_2xx(std::string_view status_text) {
  return status_text.size() >= 3 && status_text[0] == '2' &&
         std::isdigit(static_cast<unsigned char>(status_text[1])) &&
         std::isdigit(static_cast<unsigned char>(status_text[2]));
}

// A plain GET with every other request option at its default, bounded in size and time.
Fetched fetch(std::string_view address, const text::Text& proxy) {
  http::HttpRequestOptions options;
  options.url = text::Text(address);
  options.proxy = proxy;
  options.max_body_size = http::catalogue_max_body_size;
  options.deadline = http::request_deadline;
  http::HttpResponse response;
  text::Text body = http::http_request(options, response);
  // Without headers no reply came at all; message holds the numbered failure.
  if (response.raw_headers.empty())
    return {std::move(body), false, {FailureKind::request_failed, response.message}};
  // The body is handed back even though arrived is false, so a caller can still scan it.
  if (!is_2xx(response.message))
    return {std::move(body), false, {FailureKind::http_status, response.message}};
  return {std::move(body), true, {}};
}

Fetched read_file(const std::filesystem::path& folder, std::string_view relative) {
  FolderFile file = read_folder_file(folder, relative);
  if (!file.read) return {"", false, {FailureKind::unreadable, text::Text(file.error)}};
  return {text::Text(std::move(file.bytes)), true, {}};
}

}  // namespace

Fetched RemoteCatalogue::index() { return fetch(index_address(base_address_), proxy_); }

Fetched RemoteCatalogue::document(std::string_view file_name) {
  return fetch(document_address(base_address_, file_name), proxy_);
}

Fetched FolderCatalogue::index() { return read_file(folder_, "PlugList.json"); }

// Names come from the index in GBK; file names on this system are UTF-8.
Fetched FolderCatalogue::document(std::string_view file_name) {
  // The name is not checked here: "../x" becomes "plug/../x", which read_folder_file refuses for
  // its parent part.
  return read_file(folder_, "plug/" + text::gbk_to_utf8(file_name).str());
}

Fetched StoredCatalogueSource::document(std::string_view file_name) {
  const auto found = stored_.documents.find(file_name);
  if (found == stored_.documents.end()) return {"", false, {FailureKind::unreadable, "not stored"}};
  return {found->second, true, {}};
}

void RecordingSource::keep(std::size_t bytes) {
  recorded_bytes_ += bytes;
  // Exactly 64 MiB is still kept. A name fetched twice adds to the total twice, though the map
  // holds one entry.
  if (recorded_bytes_ <= max_recorded_bytes) return;
  too_large_ = true;
  // Frees everything held so far; too_large_ then keeps later documents out.
  recorded_ = {};
}

Fetched RecordingSource::index() {
  Fetched fetched = source_.index();
  index_arrived_ = fetched.arrived;
  if (fetched.arrived) {
    recorded_.index = fetched.text;
    keep(fetched.text.size());
  }
  return fetched;
}

Fetched RecordingSource::document(std::string_view file_name) {
  Fetched fetched = source_.document(file_name);
  if (fetched.arrived && !too_large_) {
    recorded_.documents.insert_or_assign(std::string(file_name), fetched.text);
    // Called after the text is stored, because it may have to discard that text as well.
    keep(file_name.size() + fetched.text.size());
  }
  return fetched;
}

}  // namespace quorvel::catalogue
