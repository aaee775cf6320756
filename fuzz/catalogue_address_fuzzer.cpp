// Input: a catalogue index. Every interface file name the scan reads out of
// it becomes a document address beneath the catalogue's base: whatever the
// name holds, the request for it goes to the base's scheme and host.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue_location.h"
#include "catalogue/index_scan.h"
#include "http/request_url.h"

namespace {

constexpr std::string_view bases[] = {quorvel::catalogue::catalogue_base_address,
                                      "http://127.0.0.1:8080/mirror/"};

// Scheme and authority as the split URL writes them: up to the first "/" after "://".
std::string_view origin_of(std::string_view url) {
  const std::size_t authority = url.find("://");
  if (authority == std::string_view::npos) std::abort();
  return url.substr(0, url.find('/', authority + 3));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view index(reinterpret_cast<const char*>(data), size);
  const auto names = quorvel::catalogue::interface_file_names(index);
  if (!names) std::abort();  // the scan's pattern always runs
  for (std::string_view base : bases) {
    const auto base_split = quorvel::http::split_request_url(base);
    for (const auto& name : *names) {
      const quorvel::text::Text address = quorvel::catalogue::document_address(base, name);
      if (!address.view().starts_with(base)) std::abort();
      const auto split = quorvel::http::split_request_url(address);
      if (split && origin_of(*split) != origin_of(*base_split)) std::abort();
    }
  }
  return 0;
}
