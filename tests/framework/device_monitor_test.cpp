/*
 * Follows DeviceMonitor from launch to stop and reads back what it handed to the analytics SDK.
 * Records started and stopped by name leave two kinds of output: text lines in the crash log,
 * which CrashLines collects, and performance traces with a load count, which LoadCounts collects.
 * The count is also stored in PlayerPrefs. StartMonitor sets the dependency outcome, calls Init
 * and steps one frame; keys set earlier are held until then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/device_monitor.h"
#include "platform/analytics_sdk.h"
#include "platform/preferences.h"
#include "platform/testing/harness.h"

using namespace Pelleron::Core;

namespace {

std::vector<std::string> CrashLines() {
  std::vector<std::string> out;
  for (const auto& r : engine::AnalyticsSdk::report().records("crash.log")) out.push_back(r["line"]);
  return out;
}

std::vector<std::string> CustomKeys() {
  std::vector<std::string> out;
  for (const auto& r : engine::AnalyticsSdk::report().records("crash.custom_key"))
    out.push_back(r["key"].get<std::string>() + "=" + r["value"].get<std::string>());
  return out;
}

std::vector<int64_t> LoadCounts(const std::string& trace) {
  std::vector<int64_t> out;
  for (const auto& t : engine::PerformanceService::Instance()->traces(trace)) out.push_back(t->GetMetric("NumOfTimesLoaded"));
  return out;
}

class DeviceMonitorTest : public ::testing::Test {
 protected:
  // The outcome has to be set before Init, and the step lets the start complete before the monitor
  // is returned.
  DeviceMonitor* StartMonitor(engine::DependencyStatus status = engine::DependencyStatus::Available) {
    engine::AnalyticsSdk::SetDependencyOutcome(status);
    DeviceMonitor* monitor = DeviceMonitor::Instance();
    monitor->Init();
    harness.Step();
    return monitor;
  }
  engine::testing::Harness harness;
};

}  // namespace

TEST_F(DeviceMonitorTest, EachStartOfARecordCountsUpWithinOneLaunchOnly) {
  DeviceMonitor* monitor = StartMonitor();
  for (int i = 0; i < 3; ++i) {
    monitor->StartRecord("LOADING_CONTROLLER");
    monitor->StopRecord("LOADING_CONTROLLER");
  }
  EXPECT_EQ(LoadCounts("LOADING_CONTROLLER"), (std::vector<int64_t>{1, 2, 3}));
  for (const auto& t : engine::PerformanceService::Instance()->traces("LOADING_CONTROLLER")) {
    EXPECT_TRUE(t->stopped());
    // With no QualityLevel key set, the trace carries the text "default".
    EXPECT_EQ(t->GetAttribute("QualityLevel"), "default");
  }

  // PlayerPrefs outlive the restart but the running count does not: the stored 3 is still
  // readable, then the first start of the new launch writes 1 over it.
  harness.Restart();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LOADING_CONTROLLER", -1), 3) << "the latest launch's count was saved";
  monitor = StartMonitor();
  monitor->StartRecord("LOADING_CONTROLLER");
  EXPECT_EQ(LoadCounts("LOADING_CONTROLLER"), (std::vector<int64_t>{1}));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LOADING_CONTROLLER", -1), 1);
}

TEST_F(DeviceMonitorTest, RecordLinesHaveTheirFixedForm) {
  DeviceMonitor* monitor = StartMonitor();
  monitor->StartRecord("UpdateTasks");
  monitor->StopRecord("UpdateTasks");
  monitor->StartRecord("frontend", "LoadingSceneReadyUp");
  monitor->StartRecord("frontend", "mode_original", "switch");
  monitor->SetActiveScene("FRONTEND");
  // The record is found by its target name alone, even though its trace is named
  // frontend_mode_original_switch; a name that is not running adds no line.
  monitor->LogRecordingError("mode_original");
  monitor->LogRecordingError("not_running");
  monitor->StopPerformer();
  // Once stopped, the monitor ignores new records: no line is written and the count stays 0.
  monitor->StartRecord("after_stop");

  // MONITOR_START comes from the start itself. The duration is 0 because no frame passes between
  // start and stop, and FRONTEND is printed as Frontend.
  EXPECT_EQ(CrashLines(), (std::vector<std::string>{
                              "MONITOR_START",
                              "MONITOR_RECORD_START: Target [UpdateTasks]",
                              "MONITOR_RECORD_STOP: Current [UpdateTasks] Duration [0] seconds",
                              "MONITOR_RECORD_START: Current [frontend] Target [LoadingSceneReadyUp]",
                              "MONITOR_RECORD_START: Current [frontend] Target [mode_original] EventType [switch]",
                              "MONITOR_ACTVE_SCENE: Frontend",
                              "MONITOR_ERROR: mode_original",
                              "MONITOR_STOP",
                          }));
  EXPECT_EQ(LoadCounts("frontend_mode_original_switch"), (std::vector<int64_t>{1}));
  EXPECT_EQ(monitor->StartCount("after_stop"), 0);
}

TEST_F(DeviceMonitorTest, DurationIsTheRealTimeBetweenStartAndStop) {
  DeviceMonitor* monitor = StartMonitor();
  monitor->StartRecord("LoadingSceneReadyUp");
  harness.SetFrameTime(0.25f);
  // Two frames of 0.25 seconds make the 0.5 in the line.
  harness.Step(2);
  monitor->StopRecord("LoadingSceneReadyUp");
  EXPECT_EQ(CrashLines().back(), "MONITOR_RECORD_STOP: Current [LoadingSceneReadyUp] Duration [0.5] seconds");
  auto traces = engine::PerformanceService::Instance()->traces("LoadingSceneReadyUp");
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_TRUE(traces[0]->stopped());
}

TEST_F(DeviceMonitorTest, RestartingARunningRecordReplacesItWithoutAStopLine) {
  DeviceMonitor* monitor = StartMonitor();
  monitor->StartRecord("UpdateTasks");
  // The old trace ends quietly here, so two starts lead to a single stop line.
  monitor->StartRecord("UpdateTasks");
  auto traces = engine::PerformanceService::Instance()->traces("UpdateTasks");
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_TRUE(traces[0]->stopped()) << "the old trace is stopped before the new one starts";
  EXPECT_FALSE(traces[1]->stopped());
  monitor->StopRecord("UpdateTasks");
  monitor->StopRecord("UpdateTasks");  // no longer running: nothing
  size_t stops = 0;
  // rfind with position 0 tests whether the line starts with the prefix, and the comparison adds 1
  // or 0.
  for (const auto& line : CrashLines()) stops += line.rfind("MONITOR_RECORD_STOP", 0) == 0;
  EXPECT_EQ(stops, 1u);
}

TEST_F(DeviceMonitorTest, KeysSetBeforeTheStartReachTheReporterInFirstSetOrder) {
  DeviceMonitor* monitor = DeviceMonitor::Instance();
  monitor->SetKey("QualityLevel", "low");
  monitor->SetKey("IsNewUser", "True");
  monitor->SetKey("QualityLevel", "high");  // replaces the value, keeps the place
  EXPECT_TRUE(CustomKeys().empty());
  StartMonitor();
  // Only the latest value of a key is handed over, so "low" never arrives; the comparison also
  // depends on order.
  EXPECT_EQ(CustomKeys(), (std::vector<std::string>{"IsNewUser=True", "QualityLevel=high"}));
  EXPECT_EQ(monitor->QualityLevel(), "high");
  monitor->StartRecord("UpdateTasks");
  EXPECT_EQ(engine::PerformanceService::Instance()->traces("UpdateTasks")[0]->GetAttribute("QualityLevel"), "high");
  monitor->SetKey("Later", "1");
  EXPECT_EQ(CustomKeys().back(), "Later=1") << "once running, keys go straight through";
}

TEST_F(DeviceMonitorTest, WithoutTheDependenciesNothingIsEverReported) {
  DeviceMonitor* monitor = StartMonitor(engine::DependencyStatus::Missing);
  // IsReady becomes true even though the dependencies are absent; Running is what tells whether
  // anything gets reported. The calls below must then leave no output, down to not saving a count.
  EXPECT_TRUE(monitor->IsReady);
  EXPECT_FALSE(monitor->Running);
  monitor->StartRecord("LOADING_CONTROLLER");
  monitor->StopRecord("LOADING_CONTROLLER");
  monitor->SetKey("QualityLevel", "low");
  monitor->Log("ANY", "text");
  EXPECT_TRUE(CrashLines().empty());
  EXPECT_TRUE(CustomKeys().empty());
  EXPECT_TRUE(engine::PerformanceService::Instance()->traces().empty());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("LOADING_CONTROLLER"));
}

TEST_F(DeviceMonitorTest, AnUnknownSceneNameIsAnError) {
  StartMonitor()->SetActiveScene("credits");
  // The unknown name goes to the engine log and not to the crash log, where MONITOR_START stays
  // the only line.
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "SetActiveScene failed to convert credits"));
  EXPECT_EQ(CrashLines(), (std::vector<std::string>{"MONITOR_START"}));
}
