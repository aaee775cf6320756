/*
 * Guards one process-wide list with a mutex; setting replaces it whole.
 */
#include "http/fixed_addresses.h"

#include <mutex>
#include <utility>

namespace quorvel::http {
namespace {

std::mutex entries_lock;
std::vector<std::string>& entries() {
  static std::vector<std::string> fixed;
  return fixed;
}

}  // namespace

void set_fixed_addresses(std::vector<std::string> fixed) {
  const std::lock_guard lock(entries_lock);
  entries() = std::move(fixed);
}

std::vector<std::string> fixed_addresses() {
  const std::lock_guard lock(entries_lock);
  // The copy is made under the lock, so later replacements leave the caller's list alone.
  return entries();
}

}  // namespace quorvel::http
