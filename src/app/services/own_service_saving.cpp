/*
 * Keeps a service's document in the folder and its key in the keyring in step. Saving goes through
 * checks, then the key, then the document, and drops a renamed service's old key last, so a
 * failure on the way leaves the old document with its old key name. Removal takes the document
 * first and the key after it.
 */
#include "app/services/own_service_saving.h"

#include "keyring/service_keys.h"
#include "text/case.h"

namespace quorvel::app {
namespace {

using catalogue::OwnServiceField;

ServiceSaving refused(OwnServiceField field, std::string error) {
  return {false, false, field, std::move(error)};
}
ServiceSaving key_refused(std::string error) {
  return {false, true, OwnServiceField::document, std::move(error)};
}

// The comparison is exact, so changing only the case of a name counts as a rename and moves the
// key.
bool renames(const catalogue::OwnServiceEntry* editing, const catalogue::OwnService& service) {
  return editing && editing->service && editing->service->name != service.name;
}

// An edit that renames the service takes its stored key along.
std::string move_key(const std::string& from, const std::string& to) {
  const keyring::KeyReading old_key = keyring::read_service_key(from);
  // Having no stored key is no failure: the empty string means success, and the rename goes on
  // without one.
  if (old_key.state == keyring::KeyState::absent) return {};
  if (old_key.state == keyring::KeyState::unreachable) return old_key.error;
  const keyring::KeyChange stored = keyring::store_service_key(to, old_key.key);
  return stored.done ? std::string() : stored.error;
}

}  // namespace

ServiceSaving save_service_with_key(const std::filesystem::path& folder, const catalogue::OwnService& service,
                                    const catalogue::OwnServiceEntry* editing, std::string_view key) {
  if (const auto problem = catalogue::own_service_problem(service))
    return refused(problem->field, problem->message);
  const std::string editing_file = editing ? editing->file_name : std::string();
  for (const catalogue::OwnServiceEntry& entry : catalogue::read_own_services(folder)) {
    // The edited document is passed over, or saving it under its own name would be refused as a
    // duplicate. Damaged documents have no name to compare. Case is ignored for ASCII letters, so
    // "Abc" clashes with "abc" in another file.
    if (entry.file_name != editing_file && entry.service &&
        text::equal_ignoring_ascii_case(entry.service->name, service.name))
      return refused(OwnServiceField::name, "an own service of this name already exists");
  }
  if (!key.empty()) {
    const keyring::KeyChange stored = keyring::store_service_key(service.name, key);
    if (!stored.done) return key_refused(stored.error);
  } else if (renames(editing, service)) {
    if (std::string error = move_key(editing->service->name, service.name); !error.empty())
      return key_refused(error);
  }
  const catalogue::FolderChange saved = catalogue::save_own_service(folder, service, editing_file);
  if (!saved.done) return refused(OwnServiceField::document, saved.error);
  // Only now does no saved document of this edit need the old name; removing its key earlier would
  // leave the old document without one if the write failed.
  if (renames(editing, service)) keyring::remove_service_key(editing->service->name);
  return {true, false, OwnServiceField::document, {}};
}

std::string remove_service_with_key(const std::filesystem::path& folder,
                                    const catalogue::OwnServiceEntry& entry) {
  const catalogue::FolderChange removed = catalogue::remove_own_service_file(folder, entry.file_name);
  // The key is kept when the document stays, so the service remains usable.
  if (!removed.done) return removed.error;
  // A damaged document gives no service name, and keys are stored by that name, so there is none
  // to look up.
  if (!entry.service) return {};
  const keyring::KeyChange forgotten = keyring::remove_service_key(entry.service->name);
  return forgotten.done ? std::string()
                        : "the service was removed, but its key may remain: " + forgotten.error;
}

}  // namespace quorvel::app
