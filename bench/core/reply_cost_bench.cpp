// What one large reply costs a generation: the peak memory above the process's
// resting size, as a multiple of the reply, and the longest stretch in which
// the calling (user-interface) thread pumps no events. Each case runs in a
// fresh child process so that peaks do not carry over:
//   core_reply_cost_bench [MiB...]     (default: 1 16 100)
// once with the generation's own size limit and once without one.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "core/generation.h"
#include "http/event_pump.h"
#include "support/loopback_server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Reply shapes: a JSON reply whose key holds a huge member, and a page that
// holds no key, which the result box shows whole.
std::string reply_body(const std::string& shape, std::size_t size) {
  if (shape == "json-member") {
    const std::string head = R"({"code":0,"url":")";
    return head + std::string(size - head.size() - 2, 'a') + "\"}";
  }
  std::string page = "<html><body>";
  while (page.size() < size) page += "<p>Service busy, try again later.</p>\n";
  page.resize(size);
  return page;
}

// The resident high-water mark of this process image (getrusage's figure
// would carry the parent's over the exec).
long peak_rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  return 0;
}

double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

quorvel::core::Generation run_generation(const std::string& url, bool limited) {
  quorvel::core::RequestDescription request;
  request.method = "GET";
  request.api_path = url;
  quorvel::core::GenerationOptions options;
  if (!limited) options.max_reply_size = SIZE_MAX;
  return quorvel::core::generate(request, "", options);
}

// In the child: warm up (libraries, converters), then one measured generation.
int measure(const std::string& url, const std::string& warm_url, bool limited) {
  run_generation(warm_url, limited);
  const long resting = peak_rss_kib();
  // The busy stretch is timed on the wall clock and in the thread's own CPU
  // time, which other processes on a loaded machine do not inflate.
  Clock::time_point last_pump = Clock::now();
  double last_pump_cpu = thread_cpu_ms();
  Clock::duration longest_busy{};
  double longest_busy_cpu = 0;
  auto note_pump = [&] {
    const auto now = Clock::now();
    const double now_cpu = thread_cpu_ms();
    longest_busy = std::max(longest_busy, now - last_pump);
    longest_busy_cpu = std::max(longest_busy_cpu, now_cpu - last_pump_cpu);
    last_pump = now;
    last_pump_cpu = now_cpu;
  };
  quorvel::http::set_thread_event_pump(note_pump);
  const auto start = Clock::now();
  const quorvel::core::Generation generation = run_generation(url, limited);
  const auto end = Clock::now();
  note_pump();
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::printf("%ld %.1f %.1f %.1f %zu %s\n", peak_rss_kib() - resting, ms(longest_busy), longest_busy_cpu,
              ms(end - start), generation.shown.size(),
              std::string(generation.message.view().substr(0, 3)).c_str());
  return 0;
}

std::string run_child(const char* self, const std::string& url, const std::string& warm_url, bool limited) {
  int out[2];
  if (pipe(out) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args = {self, limited ? "--child" : "--child-unlimited", url, warm_url};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ) != 0) std::abort();
  close(out[1]);
  std::string result;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]).starts_with("--child"))
    return measure(argv[2], argv[3], std::string(argv[1]) == "--child");
  std::vector<double> sizes_mib;
  for (int i = 1; i < argc; ++i) sizes_mib.push_back(std::atof(argv[i]));
  if (sizes_mib.empty()) sizes_mib = {1, 16, 100};

  std::printf("%-12s %9s %9s %10s %12s %12s %9s %11s %s\n", "shape", "reply MiB", "peak MiB", "peak/reply",
              "busy ms", "busy cpu ms", "total ms", "shown bytes", "status");
  for (const bool limited : {true, false}) {
    std::printf("%s\n", limited ? "-- with the generation's size limit" : "-- without a size limit");
    for (const std::string shape : {"json-member", "page"}) {
      for (const double mib : sizes_mib) {
        const auto size = static_cast<std::size_t>(mib * 1024 * 1024);
        quorvel::testing::LoopbackServer server(
            [reply = quorvel::testing::http_reply(200, "OK", reply_body(shape, size))](
                const quorvel::testing::RecordedRequest& request) {
              if (request.target == "/warm")
                return quorvel::testing::ScriptedReply{
                    quorvel::testing::http_reply(200, "OK", R"({"url":"http://127.0.0.1/w"})")};
              return quorvel::testing::ScriptedReply{reply};
            });
        const std::string line =
            run_child(argv[0], server.base_url() + "/reply", server.base_url() + "/warm", limited);
        long peak_kib = 0;
        double busy = 0, busy_cpu = 0, total = 0;
        std::size_t shown = 0;
        char status[8] = "";
        if (std::sscanf(line.c_str(), "%ld %lf %lf %lf %zu %7s", &peak_kib, &busy, &busy_cpu, &total, &shown,
                        status) != 6) {
          std::printf("%-12s %9.1f  child failed: %s\n", shape.c_str(), mib, line.c_str());
          continue;
        }
        std::printf("%-12s %9.1f %9.1f %10.2f %12.1f %12.1f %9.1f %11zu %s\n", shape.c_str(), mib,
                    peak_kib / 1024.0, peak_kib / 1024.0 / mib, busy, busy_cpu, total, shown, status);
      }
    }
  }
  return 0;
}
