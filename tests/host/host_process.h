// Runs the built quorvel-native-host as the browser does: messages framed on
// its standard input, replies read from its standard output, every wait bounded.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::host::testing {

using namespace std::chrono_literals;

// The origin Chromium names Quorvel's extension by.
std::string own_origin();

class HostProcess {
 public:
  // arguments: after the program's name; environment: "NAME=value" over the
  // test's own, with XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_DATA_HOME in
  // `home` (a folder of the test's).
  HostProcess(std::vector<std::string> arguments, const std::string& home,
              std::vector<std::string> environment = {});
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  void send_bytes(std::string_view bytes);
  void send(const nlohmann::json& message);
  void close_input();

  // The next reply, or nothing when the output ends or stays silent that long.
  std::optional<nlohmann::json> reply(std::chrono::milliseconds timeout = 20s);
  // Sends one request and waits for its reply.
  nlohmann::json ask(const nlohmann::json& message);

  // The exit status once the host ends (128 + N for signal N); -1 when it is
  // still running after the timeout, and then it is killed.
  int wait(std::chrono::milliseconds timeout = 20s);
  // Standard output's bytes not read as replies, once the host ended.
  const std::string& unread_output() const { return output_; }
  std::string error_text() const;

 private:
  bool read_more(std::chrono::steady_clock::time_point deadline);

  pid_t child_ = -1;
  int input_ = -1;
  int output_descriptor_ = -1;
  std::string output_;
  std::string error_file_;
  std::optional<int> status_;
};

}  // namespace quorvel::host::testing
