/*
 * Appends a row for each document in the user's service folder, behind the rows already in the
 * list. A usable document gives a full row, its texts turned from UTF-8 into GBK like the names
 * that service choice compares; a damaged one gives just a name, a number and the problem. No key
 * is read here: each usable row carries a function that asks the keyring when called.
 */
#include "front/own_service_rows.h"

#include "catalogue/own_service_folder.h"
#include "core/data_paths.h"
#include "core/own_service_request.h"
#include "keyring/service_keys.h"
#include "text/code_page.h"
#include "text/numbers.h"

namespace quorvel::front {
namespace {

namespace column = catalogue::interface_column;

// The name is captured by value because the document it comes from is gone once the rows are
// built. Each call reads the keyring anew, so a key stored in the meantime is found. The result
// holds either a key or words saying why there is none.
core::KeySource keyring_source(const std::string& name) {
  return [name]() -> core::KeyLookup {
    keyring::KeyReading reading = keyring::read_service_key(name);
    switch (reading.state) {
      case keyring::KeyState::found:
        return {std::move(reading.key), {}};
      case keyring::KeyState::absent:
        return {std::nullopt,
                "no key is stored for this service; store one with: quorvel-cli service set-key NAME"};
      case keyring::KeyState::unreachable:
        break;
    }
    return {std::nullopt, reading.error};
  };
}

InterfaceEntry own_entry(const catalogue::OwnService& service) {
  InterfaceEntry entry;
  entry.cells[column::name] = text::utf8_to_gbk(service.name);
  entry.cells[column::method] = text::utf8_to_gbk(service.method);
  entry.cells[column::author] = text::utf8_to_gbk(service.author);
  entry.cells[column::version] = text::utf8_to_gbk(service.version);
  entry.cells[column::data_template] = text::utf8_to_gbk(service.data_template);
  entry.cells[column::api_path] = text::utf8_to_gbk(service.api_path);
  entry.charset = text::utf8_to_gbk(service.charset);
  entry.alias = text::utf8_to_gbk(service.alias);
  // Built from the document itself, not from the GBK cells, so it does not depend on the
  // conversion above.
  entry.own = core::own_request_parts(service, keyring_source(service.name));
  return entry;
}

}  // namespace

std::filesystem::path user_own_services_folder() { return core::own_services_path(); }

void append_own_services(std::vector<InterfaceEntry>& interfaces, const std::filesystem::path& folder) {
  // An empty path stands for having no configuration folder, and the list stays as it is.
  if (folder.empty()) return;
  for (const catalogue::OwnServiceEntry& document : catalogue::read_own_services(folder)) {
    InterfaceEntry entry;
    if (document.service) {
      entry = own_entry(*document.service);
    } else {
      entry.cells[column::name] = text::utf8_to_gbk(document.file_name);
      // The problem text is a plain string that keeps the file name unconverted, while the name
      // cell above needs it in GBK.
      entry.own_problem = "own service file " + document.file_name + " is damaged: " + document.problem;
    }
    // Taken before the row is appended: after 12 rows the next is number 13. choose_service uses
    // the number as a position in this list, so the two must stay in step.
    entry.cells[column::number] = text::number_to_text(static_cast<int>(interfaces.size()) + 1);
    interfaces.push_back(std::move(entry));
  }
}

}  // namespace quorvel::front
