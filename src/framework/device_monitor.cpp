/*
 * Reports timed records, such as scene loads, to the crash log and the performance service. Init
 * checks the analytics dependencies and, if they are available, sends the keys queued so far and
 * sets Running, without which records and log lines are ignored. Starting a record raises its
 * start count, notes its start time and opens a trace; stopping it closes the trace and logs the
 * duration. Records are looked up by target, while counts and traces go by the total key, which
 * may also name the origin and the event.
 */
#include "framework/device_monitor.h"

#include <algorithm>
#include <cctype>

#include "framework/enum_name.h"
#include "platform/analytics_sdk.h"
#include "platform/ascii.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/time.h"

namespace Pelleron::Core {

constexpr auto EnumEntries(DeviceMonitor::SceneNameHelper) {
  using S = DeviceMonitor::SceneNameHelper;
  return std::to_array<EnumEntry<S>>({{S::Invalid, "Invalid"},
                                      {S::Bootloader, "Bootloader"},
                                      {S::Ingame, "Ingame"},
                                      {S::Frontend, "Frontend"},
                                      {S::Onboardingingame, "Onboardingingame"}});
}

void DeviceMonitor::Init() {
  if (Running || m_startPending) return;
  // The answer may arrive after this object is gone, so the callback holds a checked reference
  // instead of using this.
  engine::Ref<DeviceMonitor> self(this);
  engine::AnalyticsSdk::CheckDependencies([self](engine::DependencyStatus status) {
    DeviceMonitor* monitor = self.get();
    if (!monitor) return;
    // Ready means only that the check has answered; Running also needs the dependencies to be
    // available. Otherwise the queued keys stay where they are.
    monitor->IsReady = true;
    if (status != engine::DependencyStatus::Available) return;
    auto pending = std::move(monitor->m_pendingKeys);
    monitor->m_pendingKeys.clear();
    // Key is called directly because SetKey would put the values back in the queue while Running
    // is still false.
    for (const auto& [key, value] : pending) monitor->Key(key, value);
    monitor->Running = true;
    monitor->Log("START");
  });
}

// A key of "START" without a message gives the line "MONITOR_START".
void DeviceMonitor::Log(const std::string& key, const std::string& msg, const std::vector<FormatArg>& args) {
  if (!Running) return;
  std::string line = "MONITOR_" + key;
  if (!msg.empty()) line += ": " + Format(msg, args);
  engine::CrashReporter::Log(line);
}

void DeviceMonitor::StartRecord(const std::string& recordId) {
  if (!Running) return;
  RemoveMonitorIfExists(recordId);
  IncrementMonitor(recordId);
  AddRecord(recordId, recordId);
  StartTracker(recordId);
  Log("RECORD_START", "Target [{0}]", {recordId});
}

// From "Frontend" to "Ingame" with event "Retry" the total key is "Frontend_Ingame_Retry", yet the
// record is stopped by its target, "Ingame". The count must be raised before the tracker starts,
// as the trace reports it.
void DeviceMonitor::StartRecord(const std::string& current, const std::string& target, const std::string& eventType) {
  if (!Running) return;
  std::string key = current + "_" + target + (eventType.empty() ? "" : "_" + eventType);
  RemoveMonitorIfExists(target);
  IncrementMonitor(key);
  AddRecord(key, target);
  StartTracker(key);
  if (eventType.empty())
    Log("RECORD_START", "Current [{0}] Target [{1}]", {current, target});
  else
    Log("RECORD_START", "Current [{0}] Target [{1}] EventType [{2}]", {current, target, eventType});
}

void DeviceMonitor::StopRecord(const std::string& recordId) {
  if (!Running) return;
  LogID* record = GetMonitor(recordId);
  if (!record) return;
  // The start time is copied and the trace stopped before StopMonitor erases the record, because
  // the pointer is invalid from then on.
  float startTime = record->startTime;
  StopTracker(record->totalKey);
  StopMonitor(recordId);
  float elapsed = static_cast<float>(engine::Time::realtimeSinceStartup()) - startTime;
  Log("RECORD_STOP", "Current [{0}] Duration [{1}] seconds", {recordId, elapsed});
}

void DeviceMonitor::SetKey(const std::string& key, const std::string& value) {
  if (Running) {
    Key(key, value);
    return;
  }
  // A key set again before the start overwrites its queued value, so each key is sent once, with
  // its latest value and in the order of first setting.
  for (auto& [k, v] : m_pendingKeys)
    if (k == key) {
      v = value;
      return;
    }
  m_pendingKeys.emplace_back(key, value);
}

void DeviceMonitor::Key(const std::string& key, const std::string& value) {
  // The quality level is also kept here, because StartTracker attaches it to each counted trace.
  if (key == "QualityLevel") m_QualityLevel = value;
  engine::CrashReporter::SetCustomKey(key, value);
}

// Case is ignored and the table's spelling is logged, so "INGAME" is reported as "Ingame". An
// unknown name is an error in the engine log even when the monitor is not running.
void DeviceMonitor::SetActiveScene(const std::string& scene) {
  std::string wanted = engine::AsciiLower(scene);
  for (const auto& entry : EnumEntries(SceneNameHelper{})) {
    if (engine::AsciiLower(std::string(entry.name)) == wanted) {
      Log("ACTVE_SCENE", "{0}", {std::string(entry.name)});
      return;
    }
  }
  engine::Log::Error("SetActiveScene failed to convert " + scene);
}

// The key has to be the target of an open record; a total key such as "Frontend_Ingame" finds
// nothing unless it is also a target.
void DeviceMonitor::LogRecordingError(const std::string& key) {
  if (Running && HasMonitor(key)) Log("ERROR", "{0}", {key});
}

void DeviceMonitor::StopPerformer() {
  if (!Running) return;
  // Logged first, since Log is silent once Running is false.
  Log("STOP");
  Running = false;
}

void DeviceMonitor::OnDestroy() {
  Singleton<DeviceMonitor>::OnDestroy();
  // The singleton has just stopped handing out its instance, so this never stops the monitor.
  if (getInstance()) StopPerformer();
}

// Takes the total key, not the target, and gives 0 for one that has not been started.
int DeviceMonitor::StartCount(const std::string& key) const {
  auto it = m_performanceStats.find(key);
  return it == m_performanceStats.end() ? 0 : it->second;
}

bool DeviceMonitor::HasMonitor(const std::string& target) const {
  return std::any_of(m_performaceLog.begin(), m_performaceLog.end(),
                     [&](const auto& entry) { return entry.second.id == target; });
}

DeviceMonitor::LogID* DeviceMonitor::GetMonitor(const std::string& target) {
  for (auto& [key, record] : m_performaceLog)
    if (record.id == target) return &record;
  return nullptr;
}

void DeviceMonitor::StopMonitor(const std::string& target) {
  for (auto it = m_performaceLog.begin(); it != m_performaceLog.end(); ++it)
    if (it->second.id == target) {
      m_performaceLog.erase(it);
      return;
    }
}

void DeviceMonitor::RemoveMonitorIfExists(const std::string& target) {
  if (HasMonitor(target)) StopMonitor(target);
}

void DeviceMonitor::IncrementMonitor(const std::string& key) {
  auto it = m_performanceStats.find(key);
  // A key not yet in the map starts from 0 and overwrites the stored preference, so the count does
  // not carry on from a saved value.
  if (it == m_performanceStats.end()) {
    engine::PlayerPrefs::SetInt(key, 0);
    it = m_performanceStats.emplace(key, 0).first;
  }
  ++it->second;
  engine::PlayerPrefs::SetInt(key, it->second);
  engine::PlayerPrefs::Save();
}

void DeviceMonitor::AddRecord(const std::string& totalKey, const std::string& target) {
  LogID record;
  record.startTime = static_cast<float>(engine::Time::realtimeSinceStartup());
  record.id = target;
  record.totalKey = totalKey;
  // Different pairs can share a total key: "A_B" to "C" and "A" to "B_C" both give "A_B_C". The
  // newer record then takes the older one's place.
  for (auto& [key, existing] : m_performaceLog)
    if (key == totalKey) {
      existing = record;
      return;
    }
  m_performaceLog.emplace_back(totalKey, record);
}

// A trace still open under the same key is stopped first, so there is at most one for each key.
// The reported count includes the present start.
void DeviceMonitor::StartTracker(const std::string& key) {
  StopTracker(key);
  auto trace = engine::PerformanceService::Instance()->NewTrace(key);
  trace->Start();
  auto count = m_performanceStats.find(key);
  if (count != m_performanceStats.end()) {
    trace->PutMetric("NumOfTimesLoaded", count->second);
    trace->PutAttribute("QualityLevel", m_QualityLevel);
  }
  m_trackerNative[key] = trace;
}

void DeviceMonitor::StopTracker(const std::string& key) {
  auto it = m_trackerNative.find(key);
  if (it == m_trackerNative.end()) return;
  it->second->Stop();
  m_trackerNative.erase(it);
}

}  // namespace Pelleron::Core
