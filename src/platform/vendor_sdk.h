#pragma once
// Shared machinery of the simulated vendor services (analytics, online services, store review):
// answers delivered back on the main thread after a settable delay, and a report of every call in
// the order made, kept in memory for tests and appended as JSON lines to a file of the persistent
// folder so a person can read what the game told the vendors.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
  VendorReport(const VendorReport&) = delete;
  VendorReport& operator=(const VendorReport&) = delete;

  // Adds "time" (real seconds since start-up) and "call" in front of the fields and keeps it.
  void Add(const std::string& call, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
  std::vector<nlohmann::ordered_json> records() const;
  // The records of one call name, in order.
  std::vector<nlohmann::ordered_json> records(const std::string& call) const;
  void Clear();
  std::string FilePath() const;

 private:
  std::string m_fileName;
  mutable std::mutex m_mutex;
  std::vector<nlohmann::ordered_json> m_records;
  bool m_fileFailed = false;
};

}  // namespace engine
