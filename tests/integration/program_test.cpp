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
    engine::testing::Harness harness;
    std::vector<std::string> args{"--data-dir", harness.persistentPath(), "--assets",
                                  engine::Application::streamingAssetsPath()};
    args.insert(args.end(), c.length.begin(), c.length.end());
    EXPECT_EQ(RunPelleron(args), 0);
    EXPECT_TRUE(harness.log().Contains("scene loaded: bootloader"));
    EXPECT_TRUE(harness.log().Contains(c.ran));
  }
}

TEST(Program, ValidateDataChecksTheShippedDataSet) {
  const char* argv[] = {"pelleron", "--validate-data"};
  testing::internal::CaptureStdout();
  int code = Pelleron::Content::RunProgram(2, const_cast<char**>(argv));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("assets/bundles: OK"), std::string::npos) << out;
}
