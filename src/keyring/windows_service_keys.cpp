// The keys of own services in the Windows Credential Manager: one generic
// credential per service, its target "Quorvel/" and the service's name, its
// user name the service's name exactly as given. Never in a file.
#include <windows.h>
// wincred.h stands on the types windows.h declares.
#include <wincred.h>

#include <climits>
#include <memory>
#include <string>

#include "keyring/service_keys.h"

namespace quorvel::keyring {
namespace {

constexpr std::string_view unreachable_prefix = "the Windows Credential Manager cannot be used";
// Since Windows 7 (older headers still say 512).
constexpr std::size_t longest_key = 5 * 512;

struct CredentialRelease {
  void operator()(CREDENTIALW* credential) const { CredFree(credential); }
};
using Credential = std::unique_ptr<CREDENTIALW, CredentialRelease>;

std::wstring wide(std::string_view utf8) {
  if (utf8.empty() || utf8.size() > INT_MAX) return {};
  const auto length = static_cast<int>(utf8.size());
  std::wstring out(utf8.size(), L'\0');
  const int written = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, out.data(), length);
  out.resize(static_cast<std::size_t>(written > 0 ? written : 0));
  return out;
}

std::string narrow(const wchar_t* units) {
  if (units == nullptr) return {};
  const int needed = WideCharToMultiByte(CP_UTF8, 0, units, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 1) return {};
  std::string out(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, units, -1, out.data(), needed, nullptr, nullptr);
  out.pop_back();  // the terminator
  return out;
}

std::wstring target_of(std::string_view service) { return L"Quorvel/" + wide(service); }

std::string failure_text(DWORD code) {
  return std::string(unreachable_prefix) + " (error " + std::to_string(code) + ")";
}

// The credential under the service's target, which the Credential Manager
// finds by a name compared without letter case.
struct Lookup {
  Credential credential;
  DWORD error = ERROR_SUCCESS;  // ERROR_NOT_FOUND when there is none
};

Lookup look_up(const std::wstring& target) {
  CREDENTIALW* found = nullptr;
  if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &found)) return {nullptr, GetLastError()};
  return {Credential(found), ERROR_SUCCESS};
}

// The credential belongs to this very service, not to one whose name differs
// only in letter case.
bool belongs_to(const CREDENTIALW& credential, std::string_view service) {
  return narrow(credential.UserName) == service;
}

}  // namespace

KeyReading read_service_key(std::string_view service) {
  const Lookup lookup = look_up(target_of(service));
  if (lookup.error == ERROR_NOT_FOUND) return {KeyState::absent, {}, {}};
  if (lookup.error != ERROR_SUCCESS) return {KeyState::unreachable, {}, failure_text(lookup.error)};
  const CREDENTIALW& credential = *lookup.credential;
  if (!belongs_to(credential, service)) return {KeyState::absent, {}, {}};
  std::string key(reinterpret_cast<const char*>(credential.CredentialBlob), credential.CredentialBlobSize);
  return {KeyState::found, std::move(key), {}};
}

KeyChange store_service_key(std::string_view service, std::string_view key) {
  if (key.size() > longest_key)
    return {false, "the key is longer than the Windows Credential Manager keeps (" +
                       std::to_string(longest_key) + " bytes)"};
  std::wstring target = target_of(service);
  const Lookup existing = look_up(target);
  if (existing.error == ERROR_SUCCESS && !belongs_to(*existing.credential, service))
    return {false, "the Windows Credential Manager keeps the key of the service \"" +
                       narrow(existing.credential->UserName) +
                       "\" under the same name; it does not tell names apart by letter case"};
  std::wstring user = wide(service);
  std::wstring comment = L"Quorvel: key of the service " + user;
  std::string blob(key);
  CREDENTIALW credential{};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = target.data();
  credential.UserName = user.data();
  credential.Comment = comment.data();
  credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
  credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;  // this user on this computer; never roams
  const BOOL stored = CredWriteW(&credential, 0);
  SecureZeroMemory(blob.data(), blob.size());
  if (!stored) return {false, failure_text(GetLastError())};
  return {true, {}};
}

KeyChange remove_service_key(std::string_view service) {
  const std::wstring target = target_of(service);
  const Lookup existing = look_up(target);
  if (existing.error == ERROR_NOT_FOUND) return {true, {}};
  if (existing.error != ERROR_SUCCESS) return {false, failure_text(existing.error)};
  if (!belongs_to(*existing.credential, service)) return {true, {}};  // another service's key stays
  if (CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) return {true, {}};
  const DWORD error = GetLastError();
  if (error == ERROR_NOT_FOUND) return {true, {}};
  return {false, failure_text(error)};
}

}  // namespace quorvel::keyring
