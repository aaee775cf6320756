/*
 * Lists, adds, removes and keys the user's own services, each of which is a document in a folder
 * plus, where needed, a key in the keyring under the service's name. run_service_command picks one
 * action, and each action reads the folder afresh or writes to it directly, with no state kept
 * between them. Because document and key are stored apart, the order of steps in add_service and
 * remove_service decides what is left when one of them fails.
 */
#include "cli/own_service_actions.h"

#include "catalogue/own_service_folder.h"
#include "cli/key_input.h"
#include "front/terminal_text.h"
#include "keyring/service_keys.h"
#include "text/case.h"
#include "text/code_page.h"

namespace quorvel::cli {
namespace {

using catalogue::OwnService;
using catalogue::OwnServiceEntry;

// Gives back the exit status 1, so that a caller can report and return in one statement.
int failed(front::StandardError& errors, std::string_view message) {
  errors.report(message);
  return 1;
}

// Puts CR LF between lines but none at the end: "A: 1" and "B: 2" become "A: 1\r\nB: 2". Empty
// lines at the start leave no trace, since joined is still empty after them.
std::string joined_lines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    if (!joined.empty()) joined += "\r\n";
    joined += line;
  }
  return joined;
}

// An option not given and one given as empty text come out the same; own_service_problem judges
// the result later.
OwnService service_from(const ServiceArguments& arguments) {
  OwnService service;
  service.name = arguments.name;
  service.method = arguments.method.value_or("");
  service.api_path = arguments.api_path.value_or("");
  service.data_template = arguments.data.value_or("");
  service.headers = joined_lines(arguments.headers);
  service.encoding = arguments.encoding.value_or("");
  service.reply_key = arguments.reply_key.value_or("");
  service.alias = arguments.alias.value_or("");
  return service;
}

// The key can stand in the path, the data or the headers, in any ASCII case, so "$KEY$" counts as
// well.
bool uses_key(const OwnService& service) {
  for (const std::string* text : {&service.api_path, &service.data_template, &service.headers}) {
    if (text::find_ignoring_ascii_case(*text, "$Key$") != std::string_view::npos) return true;
  }
  return false;
}

// A document's text as it can stand on a terminal line; documents hold only GBK-safe text.
std::string shown(const std::string& utf8) { return front::terminal_text(text::utf8_to_gbk(utf8)); }

// Keeps a keyring that cannot be reached apart from one that holds no key, so the user is not told
// to store a key that may be there.
std::string key_state_text(const std::string& name) {
  const keyring::KeyReading reading = keyring::read_service_key(name);
  switch (reading.state) {
    case keyring::KeyState::found:
      return "key stored";
    case keyring::KeyState::absent:
      return "no key";
    case keyring::KeyState::unreachable:
      break;
  }
  return "keyring unavailable";
}

int list_services(const std::filesystem::path& folder, front::StandardOutput& output,
                  front::StandardError& errors) {
  for (const OwnServiceEntry& entry : catalogue::read_own_services(folder)) {
    // A damaged document is told on standard error and skipped; it does not change the exit
    // status.
    if (!entry.service) {
      errors.report("own service file " + entry.file_name + " is damaged: " + entry.problem);
      continue;
    }
    const OwnService& service = *entry.service;
    // The keyring is asked only for services that use a key.
    const std::string key = uses_key(service) ? key_state_text(service.name) : "no key needed";
    if (!output.write_line(shown(service.name) + '\t' + shown(service.method) + '\t' +
                           shown(service.api_path) + '\t' + key))
      return 1;
  }
  return 0;
}

int add_service(const ServiceArguments& arguments, const std::filesystem::path& folder, int key_input,
                front::StandardError& errors) {
  const OwnService service = service_from(arguments);
  // The service is judged and the key read before anything is saved, so a bad option or an
  // unreadable key leaves folder and keyring as they were.
  if (const auto problem = catalogue::own_service_problem(service)) return failed(errors, problem->message);
  std::optional<std::string> key;
  if (arguments.key_stdin) {
    KeyInput input = read_key_from_input(key_input);
    if (!input.key) return failed(errors, input.error);
    key = std::move(input.key);
  }
  const catalogue::FolderChange saved = catalogue::save_own_service(folder, service);
  if (!saved.done) return failed(errors, "the service was not added: " + saved.error);
  if (key) {
    const keyring::KeyChange stored = keyring::store_service_key(service.name, *key);
    if (!stored.done) {
      // Without its key in the keyring the service is not kept half added.
      catalogue::remove_own_service_file(folder, catalogue::own_service_file_name(service.name));
      return failed(errors, "the service was not added: its key could not be stored: " + stored.error);
    }
  } else if (uses_key(service)) {
    // Only a hint: the service is saved and the status stays 0, as the key can be stored later.
    errors.report("the service uses $Key$; store its key with: quorvel-cli service set-key " +
                  front::quoted_input(service.name));
  }
  return 0;
}

// The entry found, else nothing and the name reported missing.
const OwnServiceEntry* found_or_reported(const OwnServiceEntry* entry, const std::string& name,
                                         front::StandardError& errors) {
  if (!entry) errors.report("there is no own service named " + front::quoted_input(name));
  return entry;
}

// A damaged document of the name goes too, else it would block adding the service again.
int remove_service(const std::string& name, const std::filesystem::path& folder,
                   front::StandardError& errors) {
  // The entry found points into entries, which must therefore live until the end of the function.
  const auto entries = catalogue::read_own_services(folder);
  const OwnServiceEntry* entry = found_or_reported(catalogue::find_own_document(entries, name), name, errors);
  if (!entry) return 1;
  // The document goes first: if that fails, the key is still there for the service that stays.
  // Once it is gone the service counts as removed, so a key left behind is only reported.
  const catalogue::FolderChange removed = catalogue::remove_own_service_file(folder, entry->file_name);
  if (!removed.done) return failed(errors, removed.error);
  const keyring::KeyChange forgotten =
      keyring::remove_service_key(entry->service ? entry->service->name : name);
  if (!forgotten.done) errors.report("the service was removed, but its key may remain: " + forgotten.error);
  return 0;
}

int set_key(const std::string& name, const std::filesystem::path& folder, int key_input,
            front::StandardError& errors) {
  const auto entries = catalogue::read_own_services(folder);
  // Looks for the service before reading the key, so an unknown name fails without taking any
  // input. Unlike removal, this needs a document that could be read, as the key is stored under
  // the name inside it.
  const OwnServiceEntry* entry = found_or_reported(catalogue::find_own_service(entries, name), name, errors);
  if (!entry) return 1;
  KeyInput input = read_key_from_input(key_input);
  if (!input.key) return failed(errors, input.error);
  const keyring::KeyChange stored = keyring::store_service_key(entry->service->name, *input.key);
  if (!stored.done) return failed(errors, "the key was not stored: " + stored.error);
  return 0;
}

}  // namespace

int run_service_command(const ServiceArguments& arguments, const std::filesystem::path& folder, int key_input,
                        front::StandardOutput& output, front::StandardError& errors) {
  if (folder.empty())
    return failed(errors, "there is no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)");
  switch (arguments.action) {
    case ServiceAction::list:
      return list_services(folder, output, errors);
    case ServiceAction::add:
      return add_service(arguments, folder, key_input, errors);
    case ServiceAction::remove:
      return remove_service(arguments.name, folder, errors);
    case ServiceAction::set_key:
      return set_key(arguments.name, folder, key_input, errors);
  }
  // Reached only by a value outside the enumeration, since each action returns above.
  return 1;
}

}  // namespace quorvel::cli
