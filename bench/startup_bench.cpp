// Start-up of the program: from the process start to the first paint of the main window,
// under the offscreen Qt platform, or the one MORVANE_STARTUP_PLATFORM names (xcb under
// Xvfb, as bench/startup_peer.py runs it too). The program closes itself after that paint; the time is
// the whole run, so it includes the loading of the libraries and the shut-down as well.
// Its peer in the same run is a bare Qt program that opens one empty window and closes
// after its first paint in the same way: the difference is what the program adds.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs `program` once an iteration on the chosen platform, with `extra` added to the
// environment, and times each run from the spawn to the end of the process.
void timeRuns(benchmark::State& state, std::string program, const std::vector<std::string>& extra) {
  const char* chosen = std::getenv("MORVANE_STARTUP_PLATFORM");
  const std::string platform = chosen != nullptr && *chosen != '\0' ? chosen : "offscreen";
  state.SetLabel(platform);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(entry);
  }
  env.push_back("QT_QPA_PLATFORM=" + platform);
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {program.data(), nullptr};

  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, envp.data()) != 0) {
      state.SkipWithError("the program could not be started");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not end cleanly");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  posix_spawn_file_actions_destroy(&quiet);
}

#ifdef MORVANE_PROGRAM
void BM_StartToFirstPaint(benchmark::State& state) {
  timeRuns(state, MORVANE_PROGRAM, {"MORVANE_EXIT_AFTER_FIRST_PAINT=1"});
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
#endif

#ifdef BARE_QT_WINDOW
void BM_BareQtWindowToFirstPaint(benchmark::State& state) { timeRuns(state, BARE_QT_WINDOW, {}); }
BENCHMARK(BM_BareQtWindowToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
#endif

}  // namespace
