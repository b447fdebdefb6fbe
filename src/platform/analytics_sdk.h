#pragma once
// The analytics SDK with its crash reporter and performance service, simulated: nothing leaves the
// device. Every call is kept in order (AnalyticsSdk::report()) and written as JSON lines to
// "analytics_sdk.jsonl" in the persistent folder. The dependency check answers on the main thread
// with a settable outcome after a settable delay.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/vendor_sdk.h"

namespace engine {

enum class DependencyStatus { Available, Missing, Disabled, UpdateRequired };
const char* ToString(DependencyStatus status);

// One event parameter: a 64-bit integer, a floating-point number or a text.
struct AnalyticsParameter {
  std::string name;
  std::variant<int64_t, double, std::string> value;

  AnalyticsParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
  AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
  AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
};

// The SDK's application object, handed out once the dependencies are available.
class AnalyticsApp {
 public:
  const std::string& name() const { return m_name; }

 private:
  friend class AnalyticsSdk;
  std::string m_name = "[DEFAULT]";
};

class AnalyticsSdk {
 public:
  // Behaviour the host and tests set; a reset of the engine restores the defaults (available, no
  // delay) and forgets the report.
  static void SetDependencyOutcome(DependencyStatus status);
  static void SetDependencyDelay(float realSeconds);

  // The answer comes back on the main thread at the first frame after the delay.
  static void CheckDependencies(std::function<void(DependencyStatus)> continuation);
  // The default application object; none until a dependency check has answered Available.
  static AnalyticsApp* DefaultApp();

  static void SetUserId(const std::string& id);
  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);

  static VendorReport& report();
};

// The crash reporter's log and custom keys.
class CrashReporter {
 public:
  static void Log(const std::string& line);
  static void SetCustomKey(const std::string& key, const std::string& value);
};

// A named performance trace with integer metrics and text attributes.
class PerformanceTrace {
 public:
  const std::string& name() const { return m_name; }
  int id() const { return m_id; }
  void Start();
  void Stop();
  void PutMetric(const std::string& metric, int64_t value);
  void PutAttribute(const std::string& attribute, const std::string& value);

  bool started() const { return m_started; }
  bool stopped() const { return m_stopped; }
  // Absent metrics read as 0; absent attributes as "".
  int64_t GetMetric(const std::string& metric) const;
  std::string GetAttribute(const std::string& attribute) const;
  // Real seconds between start and stop (0 until both happened).
  double duration() const { return m_stopped && m_started ? m_stopTime - m_startTime : 0; }

 private:
  friend class PerformanceService;
  std::string m_name;
  int m_id = 0;
  bool m_started = false;
  bool m_stopped = false;
  double m_startTime = 0;
  double m_stopTime = 0;
  std::map<std::string, int64_t> m_metrics;
  std::map<std::string, std::string> m_attributes;
};

class PerformanceService {
 public:
  static PerformanceService* Instance();
  // A new trace, not yet started.
  std::shared_ptr<PerformanceTrace> NewTrace(const std::string& name);
  // Every trace made since the last reset, in order (tests read them).
  const std::vector<std::shared_ptr<PerformanceTrace>>& traces() const { return m_traces; }
  std::vector<std::shared_ptr<PerformanceTrace>> traces(const std::string& name) const;

 private:
  friend class AnalyticsSdk;
  std::vector<std::shared_ptr<PerformanceTrace>> m_traces;
  int m_nextId = 1;
};

}  // namespace engine
