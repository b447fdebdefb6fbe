#pragma once
// Shared machinery of the simulated vendor services (analytics, online services, store review):
// answers delivered back on the main thread after a settable delay, a report of every call in the
// order made, kept in memory for tests and appended as JSON lines to a file of the persistent
// folder so a person can read what the game told the vendors, and the service's settable state
// with its reset.
#include <cstddef>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class VendorCallbacks {
 public:
  // Runs `callback` on the main thread at the input step of the first frame whose real time has
  // reached now + `realSeconds` (a delay of 0: the next frame). Any thread may post.
  static void Post(float realSeconds, std::function<void()> callback);
  static size_t pendingCount();
};

class VendorReport {
 public:
  // `fileName` is relative to the persistent folder, read at each write (tests move the folder).
  explicit VendorReport(std::string fileName);
  ~VendorReport();
  VendorReport(const VendorReport&) = delete;
  VendorReport& operator=(const VendorReport&) = delete;

  // How many calls the memory keeps: a long session drops its oldest ones (the file keeps all of
  // the run's).
  static constexpr size_t kMaxRecords = 10000;
  // How many runs the file keeps: when a run first writes to it, all but the last kKeptRuns - 1
  // earlier runs are dropped (a run's lines start again at a lower "time" than the line before).
  static constexpr size_t kKeptRuns = 10;

  // Adds "time" (real seconds since start-up) and "call" in front of the fields and keeps it.
  void Add(const std::string& call, nlohmann::ordered_json fields);
  void Add(const std::string& call);
  std::vector<nlohmann::ordered_json> records() const;
  // The records of one call name, in order.
  std::vector<nlohmann::ordered_json> records(const std::string& call) const;
  // Forgets the records and closes the file (the next line opens it again, where the folder is then).
  void Clear();
  std::string FilePath() const;
  // One line of the report file; bytes of a field that are not UTF-8 are replaced, never thrown on.
  static std::string Line(const nlohmann::ordered_json& record);

 private:
  std::string m_fileName;
  mutable std::mutex m_mutex;
  struct Records;  // the calls kept, oldest first
  std::unique_ptr<Records> m_records;
  std::ofstream m_file;
  std::string m_openPath;  // the path m_file was opened at
  bool m_fileFailed = false;
};

enum class ResetStep;
// Registers `reset` to run at every engine reset, in its step.
void OnEngineReset(ResetStep step, std::function<void()> reset);

// One simulated service: its settable state and its report. An engine reset puts the state back to
// its defaults (through the state's own Reset() when it has one) and forgets the report. Made once,
// at first use, and never destroyed, so answers still in flight at exit find it.
template <class State>
class VendorService {
 public:
  VendorService(ResetStep step, std::string reportFile) : m_report(std::move(reportFile)) {
    OnEngineReset(step, [this] { Reset(); });
  }
  VendorService(const VendorService&) = delete;
  VendorService& operator=(const VendorService&) = delete;

  State& state() { return m_state; }
  VendorReport& report() { return m_report; }

  void Reset() {
    if constexpr (requires(State& s) { s.Reset(); }) {
      m_state.Reset();
    } else {
      m_state = State();
    }
    m_report.Clear();
  }

 private:
  State m_state;
  VendorReport m_report;
};

}  // namespace engine
