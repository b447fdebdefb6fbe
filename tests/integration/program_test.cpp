#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/program.h"
#include "platform/application.h"
#include "platform/testing/harness.h"

namespace {
int RunPelleron(std::vector<std::string> args) {
  args.insert(args.begin(), "pelleron");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return Pelleron::Content::RunProgram(static_cast<int>(argv.size()), argv.data());
}
}  // namespace

TEST(Program, BadCommandLinesExitWithStatusTwo) {
  EXPECT_EQ(RunPelleron({"--bogus"}), 2);
  EXPECT_EQ(RunPelleron({"--frames"}), 2);
  EXPECT_EQ(RunPelleron({"--frames", "ten"}), 2);
  EXPECT_EQ(RunPelleron({"--seconds", "-1"}), 2);
  EXPECT_EQ(RunPelleron({"--data-dir"}), 2);
  EXPECT_EQ(RunPelleron({"--help"}), 0);
  EXPECT_EQ(RunPelleron({"--version"}), 0);
}

TEST(Program, BootsAndRunsTheFramesAskedFor) {
  engine::testing::Harness harness;
  EXPECT_EQ(RunPelleron({"--data-dir", harness.persistentPath(), "--assets", engine::Application::streamingAssetsPath(),
                         "--frames", "5"}),
            0);
  EXPECT_TRUE(harness.log().Contains("scene loaded: bootloader"));
  EXPECT_TRUE(harness.log().Contains("ran 5 frames"));
}
