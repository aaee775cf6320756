// From process start to the main window shown: each iteration starts this
// program again in its window mode and waits for its signal that the window is
// exposed. The catalogue comes from 127.0.0.1.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/main/main_window.h"
#include "support/loopback_catalogue.h"

extern char** environ;

namespace {

constexpr const char* window_mode = "--show-window";
std::string self_path;

// The child: show the window, say so on stdout, end at once.
int show_window_and_exit(int argc, char** argv) {
  QApplication application(argc, argv);
  auto* window = new quorvel::app::MainWindow(argv[2]);
  window->show();
  const bool exposed = QTest::qWaitForWindowExposed(window);
  const char signal = exposed ? '1' : '0';
  (void)!write(STDOUT_FILENO, &signal, 1);
  std::quick_exit(0);
}

void BM_ProcessStartToWindowShown(benchmark::State& state) {
  quorvel::testing::LoopbackCatalogue catalogue({});
  std::string base = catalogue.base_address();
  for (auto _ : state) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return state.SkipWithError("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    char* child_argv[] = {self_path.data(), const_cast<char*>(window_mode), base.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self_path.c_str(), &actions, nullptr, child_argv, environ);
    close(pipe_ends[1]);
    char signal = 0;
    const bool told = spawned == 0 && read(pipe_ends[0], &signal, 1) == 1;
    const auto shown = std::chrono::steady_clock::now();

    close(pipe_ends[0]);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) waitpid(child, nullptr, 0);
    if (!told || signal != '1') return state.SkipWithError("the window was not shown");
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
  }
}
BENCHMARK(BM_ProcessStartToWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], window_mode) == 0) return show_window_and_exit(argc, argv);
  // Without a display the child draws off screen.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  self_path = "/proc/self/exe";
  char resolved[4096];
  const ssize_t length = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
  if (length > 0) self_path.assign(resolved, static_cast<std::size_t>(length));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
