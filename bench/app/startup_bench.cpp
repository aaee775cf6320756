// The program's start against a bare Qt window with the same controls, texts
// and font: each iteration starts the program (its own main, with the bundled
// catalogue as a local folder and the history on) and then the reference, and
// times each from the spawn to its first frame; two seconds later each one's
// resident memory is read from /proc. The ratios are those of the medians.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int exposure_timeout_ms = 30'000;
constexpr std::chrono::seconds rest(2);

struct Sample {
  double start_ms = 0;
  double rss_mib = 0;
};

std::optional<double> resident_mib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kib = 0;
      if (status >> kib) return kib / 1024;
      return std::nullopt;
    }
    status.ignore(4096, '\n');
  }
  return std::nullopt;
}

bool wait_for_signal(int from) {
  pollfd ready{from, POLLIN, 0};
  char signal = 0;
  return poll(&ready, 1, exposure_timeout_ms) == 1 && read(from, &signal, 1) == 1 && signal == '1';
}

// Starts one child with its stdout on a pipe, waits for its exposure byte,
// lets it rest and reads its memory; the child is killed in every case.
std::optional<Sample> run_child(std::vector<std::string> arguments) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const bool spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  close(pipe_ends[1]);
  const bool exposed = spawned && wait_for_signal(pipe_ends[0]);
  const auto shown = std::chrono::steady_clock::now();
  std::optional<double> rss;
  if (exposed) {
    std::this_thread::sleep_for(rest);
    rss = resident_mib(child);
  }
  close(pipe_ends[0]);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  if (!rss) return std::nullopt;
  return Sample{std::chrono::duration<double, std::milli>(shown - start).count(), *rss};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// XDG folders of their own, so the children neither read nor write the user's.
struct ScratchHome {
  std::filesystem::path root;
  ScratchHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-startup-XXXXXX").string();
    if (mkdtemp(pattern.data())) root = pattern;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      setenv(name, (root / name).c_str(), 1);
  }
  ~ScratchHome() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;
};

void BM_StartAgainstBareWindow(benchmark::State& state) {
  ScratchHome home;  // no settings file: the history is on, as by default
  if (home.root.empty()) return state.SkipWithError("no scratch folder");
  std::vector<double> program_ms, reference_ms, program_mib, reference_mib;
  for (auto _ : state) {
    const auto program = run_child({QUORVEL_STARTUP_PROGRAM, "--catalogue", QUORVEL_BUNDLED_CATALOGUE});
    const auto reference = run_child({QUORVEL_STARTUP_REFERENCE});
    if (!program || !reference) return state.SkipWithError("a window was not shown");
    program_ms.push_back(program->start_ms);
    reference_ms.push_back(reference->start_ms);
    program_mib.push_back(program->rss_mib);
    reference_mib.push_back(reference->rss_mib);
    state.SetIterationTime(program->start_ms / 1000);
  }
  state.counters["program_ms"] = median(program_ms);
  state.counters["reference_ms"] = median(reference_ms);
  state.counters["start_ratio"] = median(program_ms) / median(reference_ms);
  state.counters["program_MiB"] = median(program_mib);
  state.counters["reference_MiB"] = median(reference_mib);
  state.counters["memory_ratio"] = median(program_mib) / median(reference_mib);
}
BENCHMARK(BM_StartAgainstBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
  // Without a display the children draw off screen.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
