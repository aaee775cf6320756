// quorvel-cli service list|add|remove|set-key: the user's own services and
// their keys in the desktop keyring.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "front/standard_streams.h"

namespace quorvel::cli {

// quorvel-cli service ACTION [NAME] and the options of service add.
enum class ServiceAction { list, add, remove, set_key };

struct ServiceArguments {
  ServiceAction action = ServiceAction::list;
  std::string name;  // UTF-8 as given; empty for list
  std::optional<std::string> method;
  std::optional<std::string> api_path;
  std::optional<std::string> data;
  std::vector<std::string> headers;  // one line each
  std::optional<std::string> encoding;
  std::optional<std::string> reply_key;
  std::optional<std::string> alias;
  bool key_stdin = false;  // read the key from standard input
};

// Runs one service action on the documents of folder; returns the exit
// status (0 done, 1 not). Keys come from key_input, never from an argument.
int run_service_command(const ServiceArguments& arguments, const std::filesystem::path& folder, int key_input,
                        front::StandardOutput& output, front::StandardError& errors);

}  // namespace quorvel::cli
