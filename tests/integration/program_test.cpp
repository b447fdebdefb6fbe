/*
 * Drives the whole command-line program in-process through RunProgram and judges it from outside
 * by its exit status, printed text and log. Rejected arguments must give status 2, unusable assets
 * or data status 1, and a completed run 0. Tests that play frames make a harness first, hand its
 * persistent path to the program as the data folder, and read the harness log once the call has
 * returned. Settings a run should find, such as the finished tutorial, are therefore stored
 * between making the harness and starting the program.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/settings_keys.h"
#include "content/program.h"
#include "framework/game_storage.h"
#include "platform/application.h"
#include "platform/testing/harness.h"
#include "build_paths.h"

namespace {
// Puts the program name in front as argv[0], so callers list only the options. `args` is taken by
// value because the argument pointers reach into its strings, which must live until the program
// returns.
int RunPelleron(std::vector<std::string> args) {
  args.insert(args.begin(), "pelleron");
  std::vector<char*> argv;
  // Taken only after the insert above: inserting moves the strings, and pointers taken earlier
  // would dangle.
  for (auto& a : args) argv.push_back(a.data());
  return Pelleron::Content::RunProgram(static_cast<int>(argv.size()), argv.data());
}
}  // namespace

TEST(Program, BadCommandLinesExitWithStatusTwo) {
  // Each row ends in the offending value, or in the option itself when its value is left out, so
  // the last element is enough to name the case in a failure.
  const std::vector<std::string> bad[] = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "ten"},
      {"--frames", "-1"},
      {"--frames", "+5"},
      {"--frames", " 5"},
      {"--frames", "99999999999999999999999"},  // past a long: not the largest count
      {"--seed", "99999999999999999999999"},
      {"--seed", "4294967296"},  // past the random source's 32 bits: it would repeat seed 0
      {"--seed", "0x10"},
      {"--seconds", "-1"},
      {"--seconds", "0x10"},  // not 16
      {"--seconds", "inf"},
      {"--seconds", "nan"},
      {"--seconds", "1e400"},
      {"--seconds", "5s"},
      {"--data-dir"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.back());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunPelleron(args), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("usage: pelleron"), std::string::npos);
  }
  // Asking for help or the version is no error, so these two exit with 0, unlike the rows above.
  EXPECT_EQ(RunPelleron({"--help"}), 0);
  EXPECT_EQ(RunPelleron({"--version"}), 0);
}

TEST(Program, AMissingAssetsFolderOrManifestNamesWhatIsMissing) {
  engine::testing::Harness harness;
  const std::filesystem::path empty = harness.persistentPath() + "/no-bundles";
  // The folder has to exist: this case must get past the check for the assets folder and fail on
  // the manifest inside it.
  std::filesystem::create_directories(empty);
  const struct {
    std::string assets;
    std::string names;
  } cases[] = {
      {harness.persistentPath() + "/nowhere", "the --assets folder " + harness.persistentPath() + "/nowhere"},
      {empty.string(), empty.string() + "/AssetBundles/Android/Android.json is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.assets);
    ::testing::internal::CaptureStderr();
    // The command line is well formed, so the status is 1 and not the 2 of a usage error. One
    // frame keeps the run short should the check ever let it through.
    EXPECT_EQ(RunPelleron({"--data-dir", harness.persistentPath(), "--assets", c.assets, "--frames", "1"}), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(c.names), std::string::npos);
  }
}

TEST(Program, ValidateDataPrintsEachLoadErrorOnce) {
  engine::testing::Harness harness;
  const std::filesystem::path bundles = harness.persistentPath() + "/bundles";
  // The test spoils one file, so it works on a copy and leaves the source tree's bundles as they
  // are.
  std::filesystem::copy(std::string(PELLERON_SOURCE_DIR) + "/assets/bundles", bundles,
                        std::filesystem::copy_options::recursive);
  {
    // Truncating replaces the whole file, and the block closes the stream, so the text is on disk
    // before the program reads it.
    std::ofstream out(bundles / "settings" / "LevelDataModel.txt", std::ios::binary | std::ios::trunc);
    // The largest double is about 1.8e308, so 1e400 is valid JSON syntax but cannot be held.
    out << R"({"expLevel": [1e400]})";
  }
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunPelleron({"--validate-data", "--assets", bundles.string()}), 1);
  // Both streams are joined so that an error printed once to each would count as two.
  const std::string printed = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
  const std::string error = "number overflow parsing '1e400'";
  const size_t first = printed.find(error);
  ASSERT_NE(first, std::string::npos) << printed;
  EXPECT_EQ(printed.find(error, first + 1), std::string::npos) << printed;
}

TEST(Program, BootsAndRunsTheFramesOrSecondsAskedFor) {
  const struct {
    std::vector<std::string> length;
    const char* ran;
  } cases[] = {
      {{"--frames", "5"}, "ran 5 frames"},
      {{"--seconds", "0.5"}, "ran 30 frames"},  // frames of 1/60 s
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ran);
    // A harness for each case, so a line logged by one run cannot satisfy the check on the next.
    engine::testing::Harness harness;
    std::vector<std::string> args{"--data-dir", harness.persistentPath(), "--assets",
                                  engine::Application::streamingAssetsPath()};
    args.insert(args.end(), c.length.begin(), c.length.end());
    EXPECT_EQ(RunPelleron(args), 0);
    EXPECT_TRUE(harness.log().Contains("scene loaded: bootloader"));
    EXPECT_TRUE(harness.log().Contains(c.ran));
  }
}

// With the tutorial done the program shows the front end and the scripted player starts a run from
// it; the run is the game's own and lasts longer than this (its end is the pilot's test).
TEST(Program, AutoplayStartsARunFromTheFrontEnd) {
  engine::testing::Harness harness;
  Pelleron::Core::GameStorage::PutBool(Pelleron::SettingsSaveKey::TutorialComplete, true);
  EXPECT_EQ(RunPelleron({"--data-dir", harness.persistentPath(), "--assets", engine::Application::streamingAssetsPath(),
                         "--seconds", "20", "--autoplay"}),
            0);
  // Each line is looked for on its own; their order in the log is not checked.
  for (const char* line : {"Front end: counters gold 0, pearls 20, extraLives 0", "Front end: main menu shown, character angel",
                           "Autoplay: tapped Start on the front end", "Front end: popup PF_LoadingPopup opened",
                           "Request SessionServer.Start sent", "Request SessionServer.Start answered: success",
                           "Front end: run starts on ", "scene loaded: mode_original", "Scene shown: mode_original"})
    EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Info, line)) << line;

  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 0u);
}

// The last "run hash: " line of the log, or "" when there is none or it is not 16 hexadecimal digits.
std::string PrintedHash(const engine::LogCapture& log) {
  std::string hash;
  for (const std::string& line : log.Messages(engine::LogLevel::Info)) {
    if (line.rfind("run hash: ", 0) != 0) continue;
    // The prefix "run hash: " is 10 characters long. Each match overwrites the last, but a
    // malformed one ends the search with "" even if a good line follows.
    hash = line.substr(10);
    if (hash.size() != 16 || hash.find_first_not_of("0123456789abcdef") != std::string::npos) return "";
  }
  return hash;
}

// Two seeded processes on fresh folders end in one state (record, files, scene objects) and say
// so in one line; without the seed the player's new id alone sets the runs apart.
TEST(Program, ASeededRunEndsWithTheSameHashEachTime) {
  // Each call makes its own harness, so no record or setting carries over from one run to the
  // next. The checks inside are EXPECT, since ASSERT cannot be used in a function that returns a
  // value.
  auto run = [](std::vector<std::string> extra, bool tutorialDone) {
    engine::testing::Harness harness;
    if (tutorialDone) Pelleron::Core::GameStorage::PutBool(Pelleron::SettingsSaveKey::TutorialComplete, true);
    std::vector<std::string> args{"--data-dir", harness.persistentPath(), "--assets",
                                  engine::Application::streamingAssetsPath(), "--seconds", "12", "--autoplay"};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(RunPelleron(args), 0);
    EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 0u);
    return PrintedHash(harness.log());
  };
  for (bool tutorialDone : {false, true}) {
    SCOPED_TRACE(tutorialDone ? "front end" : "tutorial");
    const std::string seeded = run({"--seed", "7"}, tutorialDone);
    // Checked first, because two missing hashes would compare equal and let the next line pass.
    ASSERT_FALSE(seeded.empty());
    EXPECT_EQ(run({"--seed", "7"}, tutorialDone), seeded);
    EXPECT_NE(run({"--seed", "8"}, tutorialDone), seeded);
    const std::string unseeded = run({}, tutorialDone);
    EXPECT_FALSE(unseeded.empty());
    EXPECT_NE(unseeded, seeded);
  }
}

TEST(Program, ValidateDataChecksTheShippedDataSet) {
  // No assets folder is given, so the program falls back on its default, which the OK line must
  // name.
  const char* argv[] = {"pelleron", "--validate-data"};
  testing::internal::CaptureStdout();
  int code = Pelleron::Content::RunProgram(2, const_cast<char**>(argv));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("assets/bundles: OK"), std::string::npos) << out;
}
