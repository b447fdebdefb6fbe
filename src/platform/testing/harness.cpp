/*
 * Runs the engine for tests. The constructor resets the process-wide engine and application state,
 * sets the data and asset folders, captures the log and fixes the frame time; the test then steps
 * frames, injects input and finds objects by path. Clicks and text reads go through two
 * replaceable functions shared by all harnesses. Because construction and destruction both reset
 * that shared state, harnesses must not overlap.
 */
#include "platform/testing/harness.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/application.h"
#include "platform/testing/ui_driver.h"
#include "platform/time.h"

#include "build_paths.h"

namespace engine::testing {
namespace {
// Kept in a function-local static, so a handler set by a test lasts until the next harness is
// constructed and the UI driver's hooks replace it.
std::function<bool(SceneObject*)>& ClickHandler() {
  static std::function<bool(SceneObject*)> h;
  return h;
}
std::function<std::string(SceneObject*)>& TextReader() {
  static std::function<std::string(SceneObject*)> r;
  return r;
}
}  // namespace

Harness::Harness(HarnessOptions options) : m_options(std::move(options)) {
  Engine::Reset();
  Application::Reset();
  if (m_options.persistentPath.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelleron-test-XXXXXX").string();
    // mkdtemp rewrites the trailing X's in place, so it needs a writable buffer; it returns null
    // on failure and the path then stays empty.
    if (char* made = mkdtemp(pattern.data())) m_persistent = made;
    m_ownsFolder = true;
  } else {
    m_persistent = m_options.persistentPath;
    std::filesystem::create_directories(m_persistent);
  }
  Application::SetPersistentDataPath(m_persistent);
  Application::SetStreamingAssetsPath(m_options.streamingAssetsPath.empty()
                                          ? std::string(PELLERON_BUILD_DIR) + "/StreamingAssets"
                                          : m_options.streamingAssetsPath);
  m_log = std::make_unique<LogCapture>();
  Time::SetFrameTime(m_options.frameTime);
  Input::EnsureInstalled();
  UiDriver::RegisterHarnessHooks();
}

Harness::~Harness() {
  // The engine goes down first, while its folder still exists.
  Engine::Reset();
  Application::Reset();
  if (m_ownsFolder && !m_persistent.empty()) {
    std::error_code ec;
    // The error_code overload reports a failed removal through `ec` instead of throwing out of the
    // destructor.
    std::filesystem::remove_all(m_persistent, ec);
  }
}

bool Harness::Boot(const std::string& firstScene) { return Engine::Boot(firstScene); }

void Harness::Step(int frames) { Engine::Frames(frames); }

void Harness::RunFor(float seconds) {
  // The microsecond taken off absorbs rounding: if 60 frames add up to a hair under 1 s, RunFor(1)
  // still stops there and runs no 61st.
  double end = Time::realtimeSinceStartup() + seconds - 1e-6;
  while (Time::realtimeSinceStartup() < end) Engine::Frame();
}

bool Harness::RunUntil(const std::function<bool()>& predicate, float limitSeconds) {
  double end = Time::realtimeSinceStartup() + limitSeconds;
  while (Time::realtimeSinceStartup() < end) {
    Engine::Frame();
    if (predicate()) return true;
  }
  // With a limit of zero or less no frame runs and this is the only check. After a timeout it
  // repeats the last one, so the predicate must bear being called twice for one frame.
  return predicate();
}

void Harness::SetFrameTime(float seconds) {
  // Remembered as well as applied, so that Restart keeps the new value.
  m_options.frameTime = seconds;
  Time::SetFrameTime(seconds);
}

void Harness::Restart() {
  Engine::Reset();
  Application::Reset();
  Application::SetPersistentDataPath(m_persistent);
  Application::SetStreamingAssetsPath(m_options.streamingAssetsPath.empty()
                                          ? std::string(PELLERON_BUILD_DIR) + "/StreamingAssets"
                                          : m_options.streamingAssetsPath);
  Time::SetFrameTime(m_options.frameTime);
}

void Harness::Touch(int fingerId, TouchPhase phase, Vector2 screenPosition) {
  // Qualified because inside this class plain `Touch` names the method.
  engine::Touch t;
  t.fingerId = fingerId;
  t.phase = phase;
  t.position = screenPosition;
  Input::InjectTouch(t);
}

void Harness::KeyDown(KeyCode key) { Input::InjectKeyDown(key); }

void Harness::SetClickHandler(std::function<bool(SceneObject*)> handler) { ClickHandler() = std::move(handler); }
void Harness::SetTextReader(std::function<std::string(SceneObject*)> reader) { TextReader() = std::move(reader); }

bool Harness::Click(const std::string& path) {
  SceneObject* o = Find(path);
  // False also when no click handler is set.
  if (!o || !ClickHandler()) return false;
  return ClickHandler()(o);
}

std::string Harness::ReadText(const std::string& path) const {
  SceneObject* o = Find(path);
  if (!o || !TextReader()) return {};
  return TextReader()(o);
}

}  // namespace engine::testing
