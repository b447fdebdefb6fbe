#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics_sdk.h"
#include "platform/application.h"
#include "platform/online_services.h"
#include "platform/store_review.h"
#include "platform/testing/harness.h"
#include "platform/time.h"

using namespace engine;
using ordered_json = nlohmann::ordered_json;

namespace {

// Reads the file afresh on each call, so a line the writer still holds in its buffer would be
// missing. A file that cannot be opened gives an empty list, and a line that is not valid JSON
// makes parse throw and fails the test. The ordered type keeps the keys as written.
std::vector<ordered_json> ReadLines(const std::string& path) {
  std::vector<ordered_json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) out.push_back(ordered_json::parse(line));
  return out;
}

class VendorSdkTest : public ::testing::Test {
 protected:
  engine::testing::Harness harness;
};

}  // namespace

TEST(VendorSdk, DependencyCheckAnswersOnALaterFrameAfterItsDelay) {
  struct Case {
    DependencyStatus outcome;
    float delay;
    int framesBeforeAnswer;  // at 1/60 s a frame
  };
  // A delay of 0 still costs one frame, and 0.5 s at 1/60 s a frame is 30. The loop below stops
  // one frame short, checks for silence, then takes the last step. For the first case that means
  // asking for zero frames.
  for (const Case& c : {Case{DependencyStatus::Available, 0.0f, 1}, Case{DependencyStatus::Missing, 0.5f, 30}}) {
    SCOPED_TRACE(ToString(c.outcome));
    engine::testing::Harness h;
    AnalyticsSdk::SetDependencyOutcome(c.outcome);
    AnalyticsSdk::SetDependencyDelay(c.delay);
    bool answered = false;
    DependencyStatus got{};
    AnalyticsSdk::CheckDependencies([&](DependencyStatus s) {
      answered = true;
      got = s;
    });
    EXPECT_FALSE(answered) << "the answer never comes inside the call";
    h.Step(c.framesBeforeAnswer - 1);
    EXPECT_FALSE(answered);
    h.Step();
    ASSERT_TRUE(answered);
    EXPECT_EQ(got, c.outcome);
    // The default app exists only after a check that found the dependencies available.
    EXPECT_EQ(AnalyticsSdk::DefaultApp() != nullptr, c.outcome == DependencyStatus::Available);
  }
}

TEST_F(VendorSdkTest, CallsAreKeptInOrderAndWrittenAsJsonLines) {
  AnalyticsSdk::SetUserId("u-1");
  AnalyticsSdk::LogEvent("g_buy_gasha");
  AnalyticsSdk::LogEvent("g_session_start", {{"sessionNumber", int64_t{3}}, {"ratio", 0.5}, {"who", std::string("me")}});
  CrashReporter::Log("MONITOR_START");
  CrashReporter::SetCustomKey("IsNewUser", "False");

  auto records = AnalyticsSdk::report().records();
  auto lines = ReadLines(AnalyticsSdk::report().FilePath());
  ASSERT_EQ(records.size(), 5u);
  ASSERT_EQ(lines, records) << "the file holds exactly what was reported, in order";
  std::vector<std::string> calls;
  for (const auto& r : records) calls.push_back(r["call"]);
  EXPECT_EQ(calls, (std::vector<std::string>{"analytics.user_id", "analytics.event", "analytics.event", "crash.log",
                                              "crash.custom_key"}));
  // The parameters keep their order and their types: the integer is written as 3, not 3.0 or "3".
  EXPECT_EQ(records[2]["parameters"].dump(), R"({"sessionNumber":3,"ratio":0.5,"who":"me"})");
  EXPECT_EQ(records[3]["line"], "MONITOR_START");
}

TEST_F(VendorSdkTest, TraceKeepsMetricsAttributesAndItsDuration) {
  auto trace = PerformanceService::Instance()->NewTrace("LOADING_CONTROLLER");
  trace->Start();
  trace->PutMetric("NumOfTimesLoaded", 2);
  trace->PutAttribute("QualityLevel", "default");
  harness.RunFor(0.5f);
  trace->Stop();
  trace->Stop();  // a second stop changes nothing

  EXPECT_EQ(trace->GetMetric("NumOfTimesLoaded"), 2);
  EXPECT_EQ(trace->GetAttribute("QualityLevel"), "default");
  // The tolerance is slightly more than one frame of 1/60 s, as the run can only end on a whole
  // frame.
  EXPECT_NEAR(trace->duration(), 0.5, 0.02);
  auto stops = AnalyticsSdk::report().records("trace.stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0]["metrics"]["NumOfTimesLoaded"], 2);
  EXPECT_EQ(PerformanceService::Instance()->traces("LOADING_CONTROLLER").size(), 1u);
}

TEST_F(VendorSdkTest, ResetForgetsTheReportAndRestoresTheDefaults) {
  AnalyticsSdk::SetDependencyOutcome(DependencyStatus::Disabled);
  AnalyticsSdk::LogEvent("x");
  PerformanceService::Instance()->NewTrace("t");
  harness.Restart();
  EXPECT_TRUE(AnalyticsSdk::report().records().empty());
  EXPECT_TRUE(PerformanceService::Instance()->traces().empty());
  // Starts as a value that is neither the outcome set before the restart nor the default expected
  // after it, so a callback that never ran would show.
  DependencyStatus got = DependencyStatus::Missing;
  AnalyticsSdk::CheckDependencies([&](DependencyStatus s) { got = s; });
  harness.Step();
  EXPECT_EQ(got, DependencyStatus::Available);
}

TEST(VendorSdk, OnlineServicesAnswerWithTheirOutcome) {
  for (bool succeeds : {true, false}) {
    engine::testing::Harness h;
    OnlineServices::SetInitialiseOutcome(succeeds, "offline");
    OnlineServices::SetInitialiseDelay(0.1f);
    int answers = 0;
    // Starts as the opposite of the expected answer, and error as a text no outcome gives, so both
    // checks fail unless the callback has written to them.
    bool ok = !succeeds;
    std::string error = "unset";
    OnlineServices::Initialise({"production"}, [&](bool s, const std::string& e) {
      ++answers;
      ok = s;
      error = e;
    });
    h.RunFor(0.2f);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(ok, succeeds);
    EXPECT_EQ(error, succeeds ? "" : "offline");
    EXPECT_EQ(OnlineServices::initialised(), succeeds);
    // The attempt is recorded with its environment whether it succeeds or not.
    EXPECT_EQ(OnlineServices::report().records("services.initialise")[0]["environment"], "production");
  }
}

TEST_F(VendorSdkTest, ReviewFlowIsRequestedThenLaunched) {
  ReviewManager manager;
  auto request = manager.RequestReviewFlow();
  // The request is never finished inside the call, even though nothing delays it; one frame later
  // it is.
  EXPECT_FALSE(request->isDone());
  harness.Step();
  ASSERT_TRUE(request->succeeded());
  ASSERT_TRUE(request->result());
  auto launch = manager.LaunchReviewFlow(request->result());
  harness.Step();
  EXPECT_TRUE(launch->succeeded());
  EXPECT_EQ(ReviewManager::report().records("review.launch").size(), 1u);

  // Launching without a flow still finishes, but as a failure, so a caller waiting for isDone is
  // not left hanging.
  auto noFlow = manager.LaunchReviewFlow(nullptr);
  harness.Step();
  EXPECT_TRUE(noFlow->isDone());
  EXPECT_FALSE(noFlow->succeeded());

  ReviewManager::SetRequestOutcome(false, "store unavailable");
  auto refused = manager.RequestReviewFlow();
  harness.Step();
  EXPECT_TRUE(refused->isDone());
  EXPECT_EQ(refused->error(), "store unavailable");
  EXPECT_FALSE(refused->result());
}

// A long session keeps only its latest calls in memory; the file keeps every line, written through
// one open file that follows the persistent folder when it moves.
TEST_F(VendorSdkTest, TheMemoryKeepsTheLatestCallsAndTheFileEveryLine) {
  const size_t total = VendorReport::kMaxRecords + 5;
  for (size_t i = 0; i < total; ++i) CrashReporter::Log("line " + std::to_string(i));
  auto records = AnalyticsSdk::report().records();
  ASSERT_EQ(records.size(), VendorReport::kMaxRecords);
  EXPECT_EQ(records.front()["line"], "line 5");
  EXPECT_EQ(records.back()["line"], "line " + std::to_string(total - 1));
  EXPECT_EQ(ReadLines(AnalyticsSdk::report().FilePath()).size(), total);

  const std::string first = AnalyticsSdk::report().FilePath();
  const std::string moved = harness.persistentPath() + "/moved";
  std::filesystem::create_directory(moved);
  // Only the path changes here. The next call has to notice it and start a file in the new folder,
  // leaving the old one with exactly the lines it had.
  Application::SetPersistentDataPath(moved);
  CrashReporter::Log("after the move");
  ASSERT_NE(AnalyticsSdk::report().FilePath(), first);
  auto lines = ReadLines(AnalyticsSdk::report().FilePath());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["line"], "after the move");
  EXPECT_EQ(ReadLines(first).size(), total);
}

// The file keeps the last runs only: each start would otherwise add its lines for ever.
TEST_F(VendorSdkTest, TheFileKeepsTheLastRunsAndDropsOlderOnes) {
  // The old runs are written by hand before anything is reported in this test, because the
  // trimming happens when this run writes its first line.
  const std::string path = AnalyticsSdk::report().FilePath();
  {
    // The inner block closes the stream, so the old lines are on disk before the report opens the
    // same file.
    std::ofstream out(path, std::ios::binary);
    for (size_t run = 0; run < VendorReport::kKeptRuns + 3; ++run) {
      for (int line = 0; line < 3; ++line) {
        // Times go 0, 0.5, 1 within a run and fall back to 0 at the next one, as they do when the
        // clock starts again.
        out << ordered_json{{"time", 0.5 * line}, {"call", "crash.log"}, {"line", "run " + std::to_string(run)}}.dump()
            << "\n";
      }
    }
  }
  CrashReporter::Log("this run");
  const auto lines = ReadLines(path);
  // The current run counts as one of the kept runs, which leaves room for kKeptRuns - 1 old ones
  // of three lines each, plus the new line. Of the kKeptRuns + 3 old runs, four must go, whatever
  // the constant is.
  ASSERT_EQ(lines.size(), 3 * (VendorReport::kKeptRuns - 1) + 1);
  EXPECT_EQ(lines.front()["line"], "run 4");  // runs 0 to 3 dropped
  EXPECT_EQ(lines.back()["line"], "this run");
  // Later lines of the same run append without dropping anything.
  CrashReporter::Log("again");
  EXPECT_EQ(ReadLines(path).size(), 3 * (VendorReport::kKeptRuns - 1) + 2);
}

TEST_F(VendorSdkTest, AReportLineReplacesBytesThatAreNotUtf8) {
  // Neither byte can stand here in UTF-8: 0xC1 never occurs in it, and 0x80 only continues a
  // sequence. Each becomes its own U+FFFD, the three bytes EF BF BD. By default the JSON library
  // throws when it dumps such a string, so the line would be lost without the replacement.
  AnalyticsSdk::SetUserId("\xc1\x80-id");
  const auto lines = ReadLines(AnalyticsSdk::report().FilePath());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["id"], "\xef\xbf\xbd\xef\xbf\xbd-id");
}
