/*
 * Keeps the application's settings and status flags in one process-wide object behind static
 * accessors. Strings are guarded by a mutex and the rest are separate atomics, so each value can
 * be read or written from any thread, but several read together need not belong to the same
 * moment. Setters only store: a quit, for example, is a flag that the host has to poll.
 */
#include "platform/application.h"

#include <atomic>
#include <mutex>

#ifndef PELLERON_VERSION
// Used only when the build does not define the version itself.
#define PELLERON_VERSION "0.0.0"
#endif

namespace engine {
namespace {
struct AppState {
  std::mutex mutex;
  std::string version = PELLERON_VERSION;
  std::string persistent = ".";
  std::string streaming = ".";
  std::atomic<int> frameRate{-1};
  std::atomic<ThreadPriority> loadingPriority{ThreadPriority::Normal};
  std::atomic<SystemLanguage> language{SystemLanguage::English};
  std::atomic<bool> quitRequested{false};
  std::atomic<int> exitCode{0};
  std::atomic<bool> paused{false};
  std::atomic<bool> focused{true};
  std::atomic<bool> quitting{false};
};
// Built on first use, which C++ makes thread-safe, so other static initialisers may call in.
AppState& State() {
  static AppState s;
  return s;
}
}  // namespace

// Returns a copy made under the lock; a reference could be read while a setter changes the string.
std::string Application::version() {
  std::lock_guard<std::mutex> l(State().mutex);
  return State().version;
}
void Application::SetVersion(const std::string& v) {
  std::lock_guard<std::mutex> l(State().mutex);
  State().version = v;
}
std::string Application::persistentDataPath() {
  std::lock_guard<std::mutex> l(State().mutex);
  return State().persistent;
}
void Application::SetPersistentDataPath(const std::string& p) {
  std::lock_guard<std::mutex> l(State().mutex);
  State().persistent = p;
}
std::string Application::streamingAssetsPath() {
  std::lock_guard<std::mutex> l(State().mutex);
  return State().streaming;
}
void Application::SetStreamingAssetsPath(const std::string& p) {
  std::lock_guard<std::mutex> l(State().mutex);
  State().streaming = p;
}
int Application::targetFrameRate() { return State().frameRate; }
void Application::SetTargetFrameRate(int r) { State().frameRate = r; }
ThreadPriority Application::backgroundLoadingPriority() { return State().loadingPriority; }
void Application::SetBackgroundLoadingPriority(ThreadPriority p) { State().loadingPriority = p; }
SystemLanguage Application::systemLanguage() { return State().language; }
void Application::SetSystemLanguage(SystemLanguage l) { State().language = l; }
// Leaves the exit code alone: 0 unless set earlier.
void Application::Quit() { State().quitRequested = true; }
void Application::Quit(int exitCode) {
  // Stored before the request, so a thread that sees the request also sees its code.
  State().exitCode = exitCode;
  State().quitRequested = true;
}
int Application::exitCode() { return State().exitCode; }
bool Application::quitRequested() { return State().quitRequested; }
bool Application::isPaused() { return State().paused; }
bool Application::isFocused() { return State().focused; }
bool Application::isQuitting() { return State().quitting; }
void Application::SetPaused(bool p) { State().paused = p; }
void Application::SetFocused(bool f) { State().focused = f; }
void Application::SetQuitting(bool q) { State().quitting = q; }

// These values repeat AppState's initialisers; change both together.
void Application::Reset() {
  {
    std::lock_guard<std::mutex> l(State().mutex);
    State().version = PELLERON_VERSION;
    State().persistent = ".";
    State().streaming = ".";
  }
  State().frameRate = -1;
  State().loadingPriority = ThreadPriority::Normal;
  State().language = SystemLanguage::English;
  State().quitRequested = false;
  State().exitCode = 0;
  State().paused = false;
  State().focused = true;
  State().quitting = false;
}

}  // namespace engine
