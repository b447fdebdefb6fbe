/*
 * Records calls to a simulated analytics SDK, crash reporter and performance service as entries in
 * one shared report. The settings, the application object and the performance service sit in a
 * single state object that the free accessor functions reach. A dependency check must answer
 * Available before the application object can be had, while events, crash lines and traces need no
 * such check. Traces also keep their own values, so they can be read back without the report.
 */
#include "platform/analytics_sdk.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/time.h"

namespace engine {
namespace {
using ordered_json = nlohmann::ordered_json;

struct SdkState {
  DependencyStatus outcome = DependencyStatus::Available;
  float delay = 0;
  bool appCreated = false;
  // Handed out by address, so a reset empties them in place.
  AnalyticsApp* app = nullptr;
  PerformanceService* performance = nullptr;

  // Overwrites the service instead of deleting it, so pointers from Instance() stay valid while
  // its trace list empties and ids restart at 1. The application object is kept too, but
  // DefaultApp() hides it until the next successful check.
  void Reset() {
    outcome = DependencyStatus::Available;
    delay = 0;
    appCreated = false;
    if (performance) *performance = PerformanceService();
  }
};

VendorService<SdkState>& AnalyticsService() {
  // Allocated once and never deleted, so it stays usable while other static objects are destroyed
  // at exit.
  static auto* service = new VendorService<SdkState>(ResetStep::AnalyticsSdk, "analytics_sdk.jsonl");
  return *service;
}
SdkState& AnalyticsSim() { return AnalyticsService().state(); }
VendorReport& AnalyticsReport() { return AnalyticsService().report(); }

// Keeps the stored type: an int64_t 5 is written as 5, a double 5 as 5.0, a text as a quoted
// string.
ordered_json ParameterValue(const AnalyticsParameter& p) {
  return std::visit([](const auto& v) { return ordered_json(v); }, p.value);
}
}  // namespace

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::Missing: return "Missing";
    case DependencyStatus::Disabled: return "Disabled";
    case DependencyStatus::UpdateRequired: return "UpdateRequired";
  }
  return "?";
}

void AnalyticsSdk::SetDependencyOutcome(DependencyStatus status) { AnalyticsSim().outcome = status; }
void AnalyticsSdk::SetDependencyDelay(float realSeconds) { AnalyticsSim().delay = realSeconds; }

void AnalyticsSdk::CheckDependencies(std::function<void(DependencyStatus)> continuation) {
  // Outcome and delay are both read now, so changing them later does not affect a check already
  // posted.
  DependencyStatus outcome = AnalyticsSim().outcome;
  AnalyticsReport().Add("dependencies.check");
  VendorCallbacks::Post(AnalyticsSim().delay, [outcome, continuation = std::move(continuation)] {
    // Set before the continuation runs, so that the continuation can already call DefaultApp(). A
    // later check with another outcome does not clear it.
    if (outcome == DependencyStatus::Available) AnalyticsSim().appCreated = true;
    AnalyticsReport().Add("dependencies.answer", {{"status", ToString(outcome)}});
    if (continuation) continuation(outcome);
  });
}

AnalyticsApp* AnalyticsSdk::DefaultApp() {
  if (!AnalyticsSim().appCreated) return nullptr;
  if (!AnalyticsSim().app) AnalyticsSim().app = new AnalyticsApp;
  return AnalyticsSim().app;
}

void AnalyticsSdk::SetUserId(const std::string& id) { AnalyticsReport().Add("analytics.user_id", {{"id", id}}); }

void AnalyticsSdk::LogEvent(const std::string& name) { AnalyticsReport().Add("analytics.event", {{"name", name}}); }

void AnalyticsSdk::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  // Starts as an object so that an empty list is written as {} and not null. When a name repeats,
  // the last value wins.
  ordered_json params = ordered_json::object();
  for (const auto& p : parameters) params[p.name] = ParameterValue(p);
  AnalyticsReport().Add("analytics.event", {{"name", name}, {"parameters", params}});
}

VendorReport& AnalyticsSdk::report() { return AnalyticsReport(); }

void CrashReporter::Log(const std::string& line) {
  AnalyticsReport().Add("crash.log", {{"line", line}});
}

void CrashReporter::SetCustomKey(const std::string& key, const std::string& value) {
  AnalyticsReport().Add("crash.custom_key", {{"key", key}, {"value", value}});
}

void PerformanceTrace::Start() {
  m_started = true;
  m_startTime = Time::realtimeSinceStartup();
  AnalyticsReport().Add("trace.start", {{"trace", m_name}, {"id", m_id}});
}

void PerformanceTrace::Stop() {
  // Only the first stop of a started trace counts; other calls leave no report entry.
  if (!m_started || m_stopped) return;
  // The flag and the stop time must be set before duration() is called below, since it returns 0
  // for an unstopped trace. Started at 2.0 and stopped at 3.5, it reports 1.5.
  m_stopped = true;
  m_stopTime = Time::realtimeSinceStartup();
  // Parentheses matter: braces could wrap the map in a one-element array.
  ordered_json metrics(m_metrics);
  ordered_json attributes(m_attributes);
  AnalyticsReport().Add("trace.stop", {{"trace", m_name},
                              {"id", m_id},
                              {"duration", duration()},
                              {"metrics", metrics},
                              {"attributes", attributes}});
}

void PerformanceTrace::PutMetric(const std::string& metric, int64_t value) {
  m_metrics[metric] = value;
  AnalyticsReport().Add("trace.metric", {{"trace", m_name}, {"id", m_id}, {"metric", metric}, {"value", value}});
}

void PerformanceTrace::PutAttribute(const std::string& attribute, const std::string& value) {
  m_attributes[attribute] = value;
  AnalyticsReport().Add("trace.attribute", {{"trace", m_name}, {"id", m_id}, {"attribute", attribute}, {"value", value}});
}

// Looks up without inserting, so reading an absent metric does not add it to the trace.
int64_t PerformanceTrace::GetMetric(const std::string& metric) const {
  auto it = m_metrics.find(metric);
  return it == m_metrics.end() ? 0 : it->second;
}

std::string PerformanceTrace::GetAttribute(const std::string& attribute) const {
  auto it = m_attributes.find(attribute);
  return it == m_attributes.end() ? std::string() : it->second;
}

PerformanceService* PerformanceService::Instance() {
  if (!AnalyticsSim().performance) AnalyticsSim().performance = new PerformanceService;
  return AnalyticsSim().performance;
}

std::shared_ptr<PerformanceTrace> PerformanceService::NewTrace(const std::string& name) {
  auto trace = std::make_shared<PerformanceTrace>();
  trace->m_name = name;
  // The id tells apart traces that share a name in the report.
  trace->m_id = m_nextId++;
  m_traces.push_back(trace);
  return trace;
}

std::vector<std::shared_ptr<PerformanceTrace>> PerformanceService::traces(const std::string& name) const {
  std::vector<std::shared_ptr<PerformanceTrace>> out;
  for (const auto& t : m_traces)
    if (t->name() == name) out.push_back(t);
  return out;
}

}  // namespace engine
