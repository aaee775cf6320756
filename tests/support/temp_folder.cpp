/*
 * Makes a private scratch folder for a test and deletes it with its contents at the end;
 * write_file fills files there or elsewhere.
 */
#include "support/temp_folder.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace quorvel::testing {

TempFolder::TempFolder() {
  // A random name, made only if nothing has it yet, readable by its owner alone.
  std::random_device entropy;
  const auto temporary = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = temporary / ("quorvel-test-" + std::to_string(entropy()));
    // create_directory returns false when the folder already exists, which leads to another name.
    // Other failures throw at once and use up no further attempts.
    if (std::filesystem::create_directory(candidate)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
      path_ = std::move(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code error;
  // The overload with an error code reports a failed removal without throwing, which a destructor
  // must not do.
  std::filesystem::remove_all(path_, error);
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace quorvel::testing
