/*
 * Moves the clocks on by one frame and resets them; deltaTime() gives the fixed step while
 * s_inFixed is set.
 */
#include "platform/time.h"

namespace engine {

float Time::deltaTime() { return s_inFixed ? s_fixedDelta : s_delta; }

void Time::BeginFrame() {
  s_unscaledDelta = s_frameTime;
  s_delta = s_frameTime * s_timeScale;
  // With a time scale of 0 this clock stands still while s_unscaledTime runs on.
  s_time += s_delta;
  s_unscaledTime += s_frameTime;
  ++s_frameCount;
}

void Time::Reset() {
  s_frameTime = 1.0f / 60.0f;
  s_delta = 0;
  s_unscaledDelta = 0;
  s_timeScale = 1;
  s_time = 0;
  s_unscaledTime = 0;
  s_frameCount = 0;
  s_fixedDelta = 0.02f;
  s_fixedTime = 0;
  s_fixedAccumulator = 0;
  s_inFixed = false;
}

}  // namespace engine
