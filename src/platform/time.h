#pragma once
// The engine's clocks. Headless, every clock is simulated: each frame advances them by the frame
// time (1/60 s unless set), so runs are deterministic and tests can run minutes in milliseconds.
#include <cstdint>

namespace engine {

class Time {
 public:
  // Seconds of this frame, scaled by timeScale (the fixed step inside fixed updates).
  static float deltaTime();
  static float unscaledDeltaTime() { return s_unscaledDelta; }
  static float timeScale() { return s_timeScale; }
  static void SetTimeScale(float scale) { s_timeScale = scale < 0 ? 0 : scale; }
  static double time() { return s_time; }                 // scaled seconds since start
  static double unscaledTime() { return s_unscaledTime; }  // real seconds since start
  static double realtimeSinceStartup() { return s_unscaledTime; }
  static int64_t frameCount() { return s_frameCount; }
  static float fixedDeltaTime() { return s_fixedDelta; }
  static void SetFixedDeltaTime(float step) { s_fixedDelta = step; }
  static double fixedTime() { return s_fixedTime; }
  static bool inFixedTimeStep() { return s_inFixed; }

  // The length of every following frame (real seconds).
  static void SetFrameTime(float seconds) { s_frameTime = seconds; }
  static float frameTime() { return s_frameTime; }

 private:
  friend class Engine;
  friend class EngineInternal;
  static void BeginFrame();
  static void Reset();
  static inline float s_frameTime = 1.0f / 60.0f;
  static inline float s_delta = 0;
  static inline float s_unscaledDelta = 0;
  static inline float s_timeScale = 1;
  static inline double s_time = 0;
  static inline double s_unscaledTime = 0;
  static inline int64_t s_frameCount = 0;
  static inline float s_fixedDelta = 0.02f;
  static inline double s_fixedTime = 0;
  static inline double s_fixedAccumulator = 0;
  static inline bool s_inFixed = false;
};

}  // namespace engine
