#pragma once
// The test harness: a fresh engine on a temporary persistent folder, a fixed frame time, and ways
// to step frames, run for a time or until something holds, and look at what the game shows.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"

namespace engine::testing {

struct HarnessOptions {
  float frameTime = 1.0f / 60.0f;
  // An existing folder to use as the persistent folder (kept afterwards); empty: a new temporary
  // folder that is removed with the harness.
  std::string persistentPath;
  // Where the packed bundles are; empty: the build's StreamingAssets folder.
  std::string streamingAssetsPath;
};

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  const std::string& persistentPath() const { return m_persistent; }
  LogCapture& log() { return *m_log; }

  // Start-up hooks, then the first scene.
  bool Boot(const std::string& firstScene);
  void Step(int frames = 1);
  // Frames until this much real (unscaled) time has passed.
  void RunFor(float seconds);
  // Frames until the predicate holds (checked after each frame); false when the limit of real
  // seconds passed first.
  bool RunUntil(const std::function<bool()>& predicate, float limitSeconds = 30.0f);
  void SetFrameTime(float seconds);

  // As if the process ended and a new one started on the same persistent folder: every object
  // and every layer's process-wide state is reset.
  void Restart();

  SceneObject* Find(const std::string& path) const { return Engine::Find(path); }

  // Input for the next frame.
  void Touch(int fingerId, TouchPhase phase, Vector2 screenPosition);
  void KeyDown(KeyCode key);

  // The UI driver's click and text read (ui_driver.h) by default; a layer above may put its own.
  static void SetClickHandler(std::function<bool(SceneObject*)> handler);
  static void SetTextReader(std::function<std::string(SceneObject*)> reader);
  // Clicks the object at the path; false when it is missing or could not be clicked.
  bool Click(const std::string& path);
  std::string ReadText(const std::string& path) const;

 private:
  HarnessOptions m_options;
  std::string m_persistent;
  bool m_ownsFolder = false;
  std::unique_ptr<LogCapture> m_log;
};

}  // namespace engine::testing
