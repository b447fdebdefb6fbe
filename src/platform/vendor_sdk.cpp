#include "platform/vendor_sdk.h"

#include <cstdlib>
#include <deque>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/application.h"
#include "platform/atomic_file.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/read_file.h"
#include "platform/time.h"

namespace engine {
namespace {
struct Pending {
  double due = 0;
  std::function<void()> callback;
};
struct CallbackState {
  std::mutex mutex;
  std::vector<Pending> pending;
  bool installed = false;
};
CallbackState& C() {
  static CallbackState* s = new CallbackState;
  return *s;
}

void DeliverDue() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(C().mutex);
    double now = Time::realtimeSinceStartup();
    auto& list = C().pending;
    for (auto it = list.begin(); it != list.end();) {
      if (it->due <= now + 1e-6) {
        due.push_back(std::move(it->callback));
        it = list.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Outside the lock: an answer may post the next call.
  for (auto& callback : due) {
    try {
      if (callback) callback();
    } catch (const std::exception& e) {
      Log::Exception(std::string("Vendor callback: ") + e.what());
    }
  }
}

void EnsureInstalled() {
  std::lock_guard<std::mutex> lock(C().mutex);
  if (C().installed) return;
  C().installed = true;
  Engine::AddSystem(FrameStep::Input, "vendor-callbacks", DeliverDue);
  Engine::AddResetHook(ResetStep::VendorCallbacks, [] {
    std::lock_guard<std::mutex> l(C().mutex);
    C().pending.clear();
  });
}
}  // namespace

void VendorCallbacks::Post(float realSeconds, std::function<void()> callback) {
  EnsureInstalled();
  std::lock_guard<std::mutex> lock(C().mutex);
  // The input step has already run for the current frame, so even a delay of 0 waits for the next.
  double due = Time::realtimeSinceStartup() + (realSeconds > 0 ? realSeconds : 0);
  C().pending.push_back({due, std::move(callback)});
}

size_t VendorCallbacks::pendingCount() {
  std::lock_guard<std::mutex> lock(C().mutex);
  return C().pending.size();
}

struct VendorReport::Records {
  std::deque<nlohmann::ordered_json> calls;
};

VendorReport::VendorReport(std::string fileName)
    : m_fileName(std::move(fileName)), m_records(std::make_unique<Records>()) {}
VendorReport::~VendorReport() = default;

namespace {
// Rewrites a report file with only its last `runs` runs. Every line starts with its "time"; a line
// whose time is lower than the one before starts a new run.
void KeepLastRuns(const std::string& path, size_t runs) {
  std::string text;
  if (ReadWholeFile(path, text) != FileRead::Done) return;
  constexpr std::string_view kTime = "{\"time\":";
  std::vector<size_t> starts;
  double last = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, kTime.size(), kTime) == 0) {
      const double time = std::strtod(text.c_str() + at + kTime.size(), nullptr);
      if (starts.empty() || time < last) starts.push_back(at);
      last = time;
    } else if (starts.empty()) {
      starts.push_back(at);
    }
    at = end + 1;
  }
  if (starts.size() <= runs) return;
  const std::string kept = runs == 0 ? std::string() : text.substr(starts[starts.size() - runs]);
  std::string error;
  if (!WriteFileAtomic(path, kept, &error)) Log::Warning("Could not shorten the vendor report " + path + ": " + error);
}
}  // namespace

void VendorReport::Add(const std::string& call) { Add(call, nlohmann::ordered_json::object()); }

void VendorReport::Add(const std::string& call, nlohmann::ordered_json fields) {
  // The time is read under the lock, so the file's times never go back within a run.
  std::lock_guard<std::mutex> lock(m_mutex);
  nlohmann::ordered_json record = nlohmann::ordered_json::object();
  record["time"] = Time::realtimeSinceStartup();
  record["call"] = call;
  for (auto& [key, value] : fields.items()) record[key] = value;
  m_records->calls.push_back(record);
  if (m_records->calls.size() > kMaxRecords) m_records->calls.pop_front();
  // Tests move the persistent folder between calls: the file follows it.
  const std::string path = FilePath();
  if (!m_file.is_open() || path != m_openPath) {
    m_file.close();
    m_file.clear();
    KeepLastRuns(path, kKeptRuns - 1);
    // A report line is an append to a running log: nothing earlier can be torn by it.
    m_file.open(path, std::ios::app | std::ios::binary);
    m_openPath = path;
  }
  const std::string line = Line(record);
  // Flushed at each line, so a reader of the file sees every call made so far.
  if (m_file && (m_file << line << '\n').flush()) {
    m_fileFailed = false;
    return;
  }
  m_file.close();
  m_file.clear();
  if (!m_fileFailed) {
    m_fileFailed = true;
    Log::Warning("Could not write the vendor report " + path);
  }
}

std::string VendorReport::Line(const nlohmann::ordered_json& record) {
  // A field may carry bytes from a damaged file (a user id read from "general.dat").
  return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<nlohmann::ordered_json> VendorReport::records() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return {m_records->calls.begin(), m_records->calls.end()};
}

std::vector<nlohmann::ordered_json> VendorReport::records(const std::string& call) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<nlohmann::ordered_json> out;
  for (const auto& r : m_records->calls)
    if (r["call"] == call) out.push_back(r);
  return out;
}

void VendorReport::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_records->calls.clear();
  m_file.close();
  m_file.clear();
  m_openPath.clear();
}

void OnEngineReset(ResetStep step, std::function<void()> reset) { Engine::AddResetHook(step, std::move(reset)); }

std::string VendorReport::FilePath() const { return Application::persistentDataPath() + "/" + m_fileName; }

}  // namespace engine
