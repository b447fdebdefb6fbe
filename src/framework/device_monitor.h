#pragma once
// Reports the game's health to the analytics SDK's crash reporter and performance service: log
// lines "MONITOR_<key>", custom keys, and named records timed as performance traces, each with
// how often the record was started in this run of the process. Nothing is reported before the
// SDK's dependency check has succeeded.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/singleton.h"
#include "framework/text_format.h"

namespace engine {
class PerformanceTrace;
}

namespace Pelleron::Core {

class DeviceMonitor : public Singleton<DeviceMonitor> {
 public:
  // One running record.
  struct LogID {
    float startTime = 0;  // real seconds since start-up
    float stopTime = 0;
    std::string id;        // the record's target
    std::string totalKey;  // the record's full key
  };

  enum class SceneNameHelper { Invalid = 0, Bootloader = 1, Ingame = 2, Frontend = 3, Onboardingingame = 4 };
  enum class Source { DeviceStorage = 0 };

  // Starts the dependency check; the monitor runs once it answers that the dependencies are there.
  void Init() override;

  // "MONITOR_" + key, then ": " and the message with the arguments in its {0}, {1}... places.
  void Log(const std::string& key, const std::string& msg = "", const std::vector<FormatArg>& args = {});

  void StartRecord(const std::string& recordId);
  void StartRecord(const std::string& current, const std::string& target, const std::string& eventType = "");
  void StopRecord(const std::string& recordId);

  void SetKey(const std::string& key, const std::string& value);
  void Key(const std::string& key, const std::string& value);
  void SetActiveScene(const std::string& scene);
  void LogRecordingError(const std::string& key);
  void StopPerformer();

  void OnDestroy() override;

  bool Running = false;
  bool IsReady = false;

  // How often a full key was started in this process (0 when never).
  int StartCount(const std::string& key) const;
  const std::string& QualityLevel() const { return m_QualityLevel; }

 private:
  bool HasMonitor(const std::string& target) const;
  LogID* GetMonitor(const std::string& target);
  void StopMonitor(const std::string& target);
  void RemoveMonitorIfExists(const std::string& target);
  void IncrementMonitor(const std::string& key);
  void AddRecord(const std::string& totalKey, const std::string& target);
  void StartTracker(const std::string& key);
  void StopTracker(const std::string& key);

  bool m_startPending = false;
  // Running records by full key, in the order started: lookups by target take the first.
  std::vector<std::pair<std::string, LogID>> m_performaceLog;
  std::map<std::string, int> m_performanceStats;
  // Custom keys waiting for the monitor to run, in the order first set.
  std::vector<std::pair<std::string, std::string>> m_pendingKeys{{"IsNewUser", "False"}};
  std::string m_QualityLevel = "default";
  std::map<std::string, std::shared_ptr<engine::PerformanceTrace>> m_trackerNative;
};

}  // namespace Pelleron::Core
