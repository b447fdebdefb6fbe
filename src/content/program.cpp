/*
 * Reads the command line, then either checks the data set and returns the validator's result, or
 * boots the game and runs frames until a limit is reached or the game asks to quit. Folders and
 * the bundle manifest are checked first, so a bad path ends with a clear message instead of a
 * failed boot. Paths, log sink, scene listener, seed and registrations are then set up, in that
 * order, before the boot scene loads. A wrong command line returns 2, an unusable folder or failed
 * boot 1, and a finished run the application's own exit code.
 */
#include "content/program.h"

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "content/content.h"
#include "content/frontend_scene.h"
#include "content/on_chain_view.h"
#include "content/pilot.h"
#include "content/run_log.h"
#include "content/run_seed.h"
#include "data/data_validator.h"
#include "data/user_data_model.h"
#include "framework/bundle_manager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "utility/project_utility.h"
#include "build_paths.h"

namespace Pelleron::Content {
namespace {

// Goes to stdout for --help and to stderr after a bad option. The seed range and the 60 second
// default are written again in RunProgram, so change them in both places.
constexpr const char* kUsage =
    "usage: pelleron [options]\n"
    "  --data-dir DIR   persistent folder (default: the user's data folder)\n"
    "  --assets DIR     the packed bundles (default: StreamingAssets beside the program)\n"
    "  --frames N       run N frames\n"
    "  --seconds S      run S seconds of game time (default 60 when --frames is not given)\n"
    "  --seed N         a repeatable run: the random draws, the Unix clock and the adverts follow the\n"
    "                   seed (0 to 4294967295) and the frames\n"
    "  --autoplay       a pilot plays through touches: runs, results and the front end's play button\n"
    "  --validate-data  check the data set (the bundle folders under --assets, default the source\n"
    "                   tree's assets/bundles; the sprites and templates the data names in the\n"
    "                   bundles packed beside the program), print every failure and exit\n"
    "  --version        print the version and exit\n"
    "  --help           print this text and exit\n";

// The optional fields keep "not given" apart from zero: --frames 0 runs no frames, while leaving
// it out brings in the time limit. An empty folder string can only mean "not given", because the
// parser refuses empty folder values.
struct Options {
  std::string dataDir;
  std::string assetsDir;
  std::optional<long> frames;
  std::optional<double> seconds;
  std::optional<uint32_t> seed;
  bool validateData = false;
  bool autoplay = false;
};

// Plain decimal digits only: no sign, space, hexadecimal or number past a long (which would
// otherwise read as the largest one and the run would never end).
std::optional<long> ParseCount(const std::string& s) {
  long v = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use, so "12a" parses as 12 but leaves the
  // end short of the string and is refused. "-5" parses completely, hence the check of the first
  // character, which is reached only when the string is not empty.
  if (s.empty() || error != std::errc() || end != s.data() + s.size() || s.front() == '-') return std::nullopt;
  return v;
}

// A decimal number of seconds from 0 to 1e9; "0x10", "inf" and "nan" are refused.
std::optional<double> ParseSeconds(const std::string& s) {
  double v = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // Written as !(v >= 0) because from_chars accepts "nan" and any ordered comparison with NaN is
  // false; v < 0 would let it through. "inf" parses too and falls to the upper bound, while "1e3"
  // is accepted as 1000.
  if (s.empty() || error != std::errc() || end != s.data() + s.size() || !(v >= 0) || v > 1e9) return std::nullopt;
  return v;
}

// A variable that is set but empty counts as unset. With neither variable usable, the folder is
// relative to the current directory.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pelleron";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pelleron";
  return "pelleron-data";
}

std::string ProgramDir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return ".";
  // readlink writes no terminator. One byte of the buffer was held back for it, so n is at most
  // 4095 and this index stays inside.
  buf[n] = '\0';
  return std::filesystem::path(buf).parent_path().string();
}

// What the run left in the save file.
void PrintSavedRecord() {
  // Reads the file back instead of asking the running game, so the line shows what was really
  // written. With 120 gold in the bank, 3 sessions and a known character "hero", it reads "saved
  // record: gold 120, sessions 3, hero level 2 points 40"; a character without an entry is left
  // out.
  const auto record = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
  if (!record) {
    engine::Log::Warning("saved record: \"data.dat\" cannot be read");
    return;
  }
  std::string line = "saved record:";
  for (const auto& [currency, amount] : record->bank) line += " " + currency + " " + std::to_string(amount) + ",";
  line += " sessions " + std::to_string(record->stats.numOfSessions);
  const std::string character = record->player.character.value_or("");
  if (const CharacterInfo* info = record->characters.Find(character))
    line += ", " + character + " level " + std::to_string(info->level) + " points " + std::to_string(info->points);
  engine::Log::Info(line);
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "pelleron: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  Options o;
  // Options are handled from left to right and the last value of a repeated one wins. --help and
  // --version return at once, so a mistake after them is not reported, but one before them is.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. At the end of the line it returns false and leaves out unchanged.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("pelleron %s\n", engine::Application::version().c_str());
      return 0;
    } else if (arg == "--data-dir") {
      if (!value(v) || v.empty()) return Usage("--data-dir needs a folder");
      o.dataDir = v;
    } else if (arg == "--assets") {
      if (!value(v) || v.empty()) return Usage("--assets needs a folder");
      o.assetsDir = v;
    } else if (arg == "--frames") {
      if (!value(v) || !(o.frames = ParseCount(v))) return Usage("--frames needs a whole number");
    } else if (arg == "--seconds") {
      if (!value(v) || !(o.seconds = ParseSeconds(v))) return Usage("--seconds needs a number of seconds");
    } else if (arg == "--autoplay") {
      o.autoplay = true;
    } else if (arg == "--validate-data") {
      o.validateData = true;
    } else if (arg == "--seed") {
      const std::optional<long> seed = value(v) ? ParseCount(v) : std::nullopt;
      // The bound is checked while the number is still a long; the cast alone would turn
      // 4294967296 into 0. The braces make the build fail where long is too narrow to hold the
      // limit.
      if (!seed || *seed > long{UINT32_MAX}) return Usage("--seed needs a whole number from 0 to 4294967295");
      o.seed = static_cast<uint32_t>(*seed);
    } else {
      return Usage("unknown option " + arg);
    }
  }

  // Handled before the data folder is resolved or created, so a validation leaves no folder
  // behind.
  if (o.validateData) {
    // The validator prints every failure itself; the load's own error lines would repeat them.
    engine::Log::SetEchoToStderr(false);
    // The sprites and templates the data names are looked up in what the build packed beside the
    // program, when it did.
    const std::string platform = Core::BundleManager::GetPlatformName();
    const std::string packed = ProgramDir() + "/StreamingAssets/AssetBundles/" + platform;
    std::error_code ec;
    // The error_code form returns false for a missing or unreadable path instead of throwing; the
    // validator then gets an empty packed folder.
    const bool havePacked = std::filesystem::is_regular_file(packed + "/" + platform + ".json", ec);
    return RunDataValidator(o.assetsDir.empty() ? std::string(PELLERON_SOURCE_DIR "/assets/bundles") : o.assetsDir,
                            std::cout, havePacked ? packed : std::string());
  }
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  if (o.assetsDir.empty()) o.assetsDir = ProgramDir() + "/StreamingAssets";
  std::error_code ec;
  std::filesystem::create_directories(o.dataDir, ec);
  // The error code is tested, not the return value, because create_directories also returns false
  // when the folder already exists.
  if (ec) {
    std::fprintf(stderr, "pelleron: cannot use the data folder %s: %s\n", o.dataDir.c_str(), ec.message().c_str());
    return 1;
  }
  if (!std::filesystem::is_directory(o.assetsDir, ec)) {
    std::fprintf(stderr, "pelleron: the --assets folder %s does not exist (build the program, or point --assets at a "
                 "StreamingAssets folder)\n", o.assetsDir.c_str());
    return 1;
  }
  const std::string platform = Core::BundleManager::GetPlatformName();
  const std::string manifest = o.assetsDir + "/AssetBundles/" + platform + "/" + platform + ".json";
  if (!std::filesystem::is_regular_file(manifest, ec)) {
    std::fprintf(stderr, "pelleron: the bundle manifest %s is missing, so the game has no data to start with\n",
                 manifest.c_str());
    return 1;
  }
  engine::Application::SetPersistentDataPath(o.dataDir);
  engine::Application::SetStreamingAssetsPath(o.assetsDir);

  // What happens is printed as it happens; warnings and errors too, on the same stream.
  engine::Log::SetEchoToStderr(false);
  engine::Log::SetSink([](const engine::LogEntry& e) {
    if (e.level == engine::LogLevel::Info)
      std::printf("[%8.3f] %s\n", engine::Time::realtimeSinceStartup(), e.message.c_str());
    else
      std::printf("[%8.3f] %s: %s\n", engine::Time::realtimeSinceStartup(), engine::ToString(e.level),
                  e.message.c_str());
    // Flushed after each line because stdout is block buffered when piped, and a killed process
    // would lose what was still held.
    std::fflush(stdout);
  });
  // Set when the run's scene loads and cleared at the next front-end load, so the record is
  // printed once after a run and not when the front end first opens. The listener holds it by
  // reference, so it must live as long as scenes are loading.
  bool afterRun = false;
  engine::SceneManager::AddSceneLoadedListener([&afterRun](engine::Scene& scene, engine::LoadSceneMode mode) {
    engine::Log::Info("scene loaded: " + scene.name() + (mode == engine::LoadSceneMode::Additive ? " (overlay)" : ""));
    if (scene.name() == "mode_original") afterRun = true;
    if (scene.name() == kFrontendScene && afterRun) {
      afterRun = false;
      PrintSavedRecord();
    }
  });

  // Seeding comes before the registrations and the boot, so that nothing they draw can come ahead
  // of the seed.
  if (o.seed) SeedRun(*o.seed);
  RunLog::Install();
  RegisterAll();
  InstallSimulatedServicePages();
  if (!engine::Engine::Boot("bootloader")) return 1;

  long frames = 0;
  Pilot pilot;
  // With only --frames the time limit is out of reach; with neither option it is 60 seconds. With
  // both, whichever limit is met first ends the loop.
  double limit = o.seconds.value_or(o.frames ? 1e18 : 60.0);
  while (!engine::Application::quitRequested()) {
    if (o.frames && frames >= *o.frames) break;
    // The small margin absorbs rounding in the clock: a reading of 59.9999999999 counts as 60 and
    // does not cost an extra frame.
    if (engine::Time::realtimeSinceStartup() + 1e-9 >= limit) break;
    if (o.autoplay) pilot.BeforeFrame();
    engine::Engine::Frame();
    ++frames;
  }
  // The sink stays in place through shutdown and the closing lines, so messages logged while
  // quitting are still printed. The hash line is taken before the seed is undone.
  engine::Engine::Quit();
  engine::Log::Info("ran " + std::to_string(frames) + " frames, " +
                    std::to_string(engine::Time::realtimeSinceStartup()) + " s of game time");
  engine::Log::Info(RunHashLine());
  if (o.seed) UnseedRun();
  engine::Log::SetSink(nullptr);
  return engine::Application::exitCode();
}

}  // namespace Pelleron::Content
