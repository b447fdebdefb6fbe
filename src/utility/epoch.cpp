/*
 * Reads the time from a replaceable clock and turns durations into a text key with its numbers.
 * The helpers that need the current time reach it through Now and UnixSeconds, which prefers the
 * clock given to SetClock.
 */
#include "utility/epoch.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace Pelleron {

namespace {
std::mutex s_clockMutex;
Epoch::Clock s_clock;
}  // namespace

void Epoch::SetClock(Clock clock) {
  std::lock_guard<std::mutex> lock(s_clockMutex);
  s_clock = std::move(clock);
}

int64_t Epoch::UnixSeconds() {
  {
    std::lock_guard<std::mutex> lock(s_clockMutex);
    // The replacement runs while the mutex is held, so it must not call SetClock or UnixSeconds
    // itself: std::mutex is not recursive.
    if (s_clock) return s_clock();
  }
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() - Origin;
}

int Epoch::Now() { return static_cast<int>(UnixSeconds()); }
int Epoch::SecondsElapsed(int t1) { return std::abs(Now() - t1); }
int Epoch::SecondsElapsed(int t1, int t2) { return std::abs(t1 - t2); }

int TimeUtil::SecondsRemaining(int t1) { return t1 - Now(); }
int TimeUtil::SecondsElapsed(int t1) { return Now() - t1; }
int TimeUtil::SecondsElapsed(int t1, int t2) { return t1 - t2; }
int TimeUtil::SecondsRemaining(int t1, int t2) { return t2 - t1; }

namespace {

TimeUtil::DurationText Split(int duration, const char* prefix) {
  // The two largest units are kept and the rest is cut off: 93784 seconds are 1 day, 2 hours, 3
  // minutes and 4 seconds, giving _DH with {1, 2}.
  const int days = duration / 86400;
  const int hours = duration / 3600 % 24;
  const int minutes = duration / 60 % 60;
  const int seconds = duration % 60;
  std::string key = prefix;
  if (days > 0) return {key + "_DH", {days, hours}};
  if (hours > 0) return {key + "_HM", {hours, minutes}};
  // 59 gives _S with {59}, while 60 gives _MS with {1, 0}.
  if (minutes <= 0) return {key + "_S", {seconds}};
  return {key + "_MS", {minutes, seconds}};
}

}  // namespace

TimeUtil::DurationText TimeUtil::TimeText(int duration) { return Split(duration, "STR_UI_TIMETEXT"); }
TimeUtil::DurationText TimeUtil::TimeRemainingText(int duration) {
  return Split(duration, "STR_UI_TIMEREMAININGTEXT");
}

}  // namespace Pelleron
