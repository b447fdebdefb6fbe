// The program itself, autoplayed and seeded from an empty data folder for ten minutes of game
// time (the tutorial run, its results, the front end and the runs after it), in a child process
// of its own so that its peak memory is its own. Reported: game seconds per wall-clock second
// (target 500 or more) and the child's peak resident memory (target under 32 MB).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "build_paths.h"

namespace {

constexpr const char* kGameSeconds = "600";

void BM_AutoplayTenMinutes(benchmark::State& state) {
  const std::string program = std::string(PELLERON_BUILD_DIR) + "/pelleron";
  double peakMb = 0;
  for (auto _ : state) {
    char folder[] = "/tmp/pelleron-autoplay-XXXXXX";
    if (!mkdtemp(folder)) {
      state.SkipWithError("no scratch folder");
      return;
    }
    std::vector<std::string> args{program, "--data-dir", folder, "--autoplay", "--seed", "29", "--seconds", kGameSeconds};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    std::filesystem::remove_all(folder);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program failed");
      return;
    }
    const double wall = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(wall);
    state.counters["game s per wall s"] = std::atof(kGameSeconds) / wall;
    state.counters["child CPU s"] = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    peakMb = std::max(peakMb, static_cast<double>(usage.ru_maxrss) / 1024.0);  // kilobytes on Linux
  }
  state.counters["peak MB"] = peakMb;
}
BENCHMARK(BM_AutoplayTenMinutes)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
