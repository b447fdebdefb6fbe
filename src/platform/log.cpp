/*
 * Sends each message to the live captures, then to the sink, then possibly to stderr, all under
 * one shared mutex. A LogCapture adds itself to the shared list when constructed and leaves it
 * when destroyed. Its entries have a mutex of their own: Write takes the shared one first and then
 * the capture's, while the query methods take only the latter. Keep that order, since taking them
 * the other way round could deadlock.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
// Function-local statics are built on first use, so logging also works from the initialisers of
// other static objects.
std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> c;
  return c;
}
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
bool& Echo() {
  static bool echo = true;
  return echo;
}
}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  // Reached only by a value outside the enumerators, for instance one cast from an integer.
  return "?";
}

void Log::Info(const std::string& m) { Write(LogLevel::Info, m); }
void Log::Warning(const std::string& m) { Write(LogLevel::Warning, m); }
void Log::Error(const std::string& m) { Write(LogLevel::Error, m); }
void Log::Exception(const std::string& m) { Write(LogLevel::Exception, m); }

void Log::Write(LogLevel level, const std::string& message) {
  LogEntry entry{level, message};
  // Held while the sink runs, so a sink must not log, change the log settings or create or destroy
  // a LogCapture: std::mutex cannot be locked again by the same thread.
  std::lock_guard<std::mutex> lock(LogMutex());
  for (LogCapture* c : Captures()) c->Add(entry);
  if (CurrentSink()) CurrentSink()(entry);
  if (Echo() && level != LogLevel::Info) std::fprintf(stderr, "[%s] %s\n", ToString(level), message.c_str());
}

void Log::SetSink(Sink sink) {
  std::lock_guard<std::mutex> lock(LogMutex());
  // Replaces the previous sink; an empty one turns it off, because Write tests it before calling.
  CurrentSink() = std::move(sink);
}

void Log::SetEchoToStderr(bool echo) {
  std::lock_guard<std::mutex> lock(LogMutex());
  Echo() = echo;
}

LogCapture::LogCapture() {
  std::lock_guard<std::mutex> lock(LogMutex());
  Captures().push_back(this);
}

LogCapture::~LogCapture() {
  // Waits for a Write in progress, so no other thread can still be adding to this capture once it
  // is off the list.
  std::lock_guard<std::mutex> lock(LogMutex());
  auto& c = Captures();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

void LogCapture::Add(const LogEntry& entry) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.push_back(entry);
}

// Returns a copy made under the lock, so the caller can walk it while other threads keep logging.
std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_entries;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> out;
  for (const auto& e : m_entries)
    if (e.level == level) out.push_back(e.message);
  return out;
}

bool LogCapture::Contains(const std::string& text) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& e : m_entries)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, const std::string& text) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& e : m_entries)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                           [level](const LogEntry& e) { return e.level == level; }));
}

// The capture stays registered and goes on recording later lines.
void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.clear();
}

}  // namespace engine
