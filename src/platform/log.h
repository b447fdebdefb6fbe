#pragma once
// The engine's log: every fixed message of the game goes through here letter for letter.
// Thread-safe, because vendor SDK threads report through it too.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  static void Info(const std::string& message);
  static void Warning(const std::string& message);
  static void Error(const std::string& message);
  static void Exception(const std::string& message);
  static void Write(LogLevel level, const std::string& message);

  // Where lines go besides captures; by default stderr for warnings and errors only.
  using Sink = std::function<void(const LogEntry&)>;
  static void SetSink(Sink sink);
  static void SetEchoToStderr(bool echo);
};

const char* ToString(LogLevel level);

// Records every line written while it lives (captures nest; each sees every line).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  std::vector<std::string> Messages(LogLevel level) const;
  bool Contains(const std::string& text) const;                  // any level, substring
  bool Contains(LogLevel level, const std::string& text) const;  // that level, substring
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  friend class Log;
  void Add(const LogEntry& entry);
  mutable std::mutex m_mutex;
  std::vector<LogEntry> m_entries;
};

}  // namespace engine
