#pragma once
// Unix-time clocks (32-bit whole seconds since 1970-01-01 UTC) and the localised duration texts.
// The clock can be replaced, so tests and the harness run on a time of their own.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/text_format.h"

namespace Pelleron {

class Epoch {
 public:
  // Unix seconds, as a 64-bit value; replaced in tests, the system clock otherwise.
  using Clock = std::function<int64_t()>;
  static void SetClock(Clock clock);  // an empty clock goes back to the system clock
  static int64_t UnixSeconds();

  // The epoch itself, 1970-01-01 00:00 UTC, in Unix seconds.
  static constexpr int64_t Origin = 0;

  static int Now();
  static int SecondsElapsed(int t1);          // |now - t1|
  static int SecondsElapsed(int t1, int t2);  // |t1 - t2|
};

class TimeUtil {
 public:
  static int Now() { return Epoch::Now(); }
  static int SecondsRemaining(int t1);           // t1 - now, negative once passed
  static int SecondsElapsed(int t1);             // now - t1
  static int SecondsElapsed(int t1, int t2);     // t1 - t2
  static int SecondsRemaining(int t1, int t2);   // t2 - t1

  // The text key and arguments of a duration, by its largest unit: days and hours, hours and
  // minutes, minutes and seconds, or seconds alone.
  struct DurationText {
    std::string key;
    std::vector<int> args;
  };
  static DurationText TimeText(int duration);
  static DurationText TimeRemainingText(int duration);

  // Set a localised label's key and arguments (SetKey refreshes its text).
  template <class Label>
  static void TimeString(Label& label, int duration) {
    Apply(label, TimeText(duration));
  }
  template <class Label>
  static void TimeRemainingString(Label& label, int duration) {
    Apply(label, TimeRemainingText(duration));
  }

 private:
  template <class Label>
  static void Apply(Label& label, const DurationText& text) {
    std::vector<Core::FormatArg> args(text.args.begin(), text.args.end());
    label.SetKey(text.key, std::move(args));
  }
};

}  // namespace Pelleron
