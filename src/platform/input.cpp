/*
 * Queues injected touches and keys, and publishes them to the getters once per frame. The Inject
 * functions append to the queues under a mutex, registering InputStep with the engine on first
 * use. InputStep then moves the queues into the current frame's lists and updates the held keys.
 * The getters read those lists without locking, so they belong on the thread that runs the step.
 */
#include "platform/input.h"

#include <algorithm>
#include <mutex>

#include "platform/engine.h"

namespace engine {
namespace {
struct InputState {
  std::mutex mutex;
  std::vector<Touch> queuedTouches;
  std::vector<KeyCode> queuedDown, queuedUp;
  std::vector<Touch> touches;
  std::vector<KeyCode> down, up, held;
  bool installed = false;
};
InputState& I() {
  static InputState* s = new InputState;
  return *s;
}

void InputStep() {
  auto& s = I();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.touches = std::move(s.queuedTouches);
  // A moved-from vector has no guaranteed contents; clearing makes the queue surely empty.
  s.queuedTouches.clear();
  s.down = std::move(s.queuedDown);
  s.queuedDown.clear();
  s.up = std::move(s.queuedUp);
  s.queuedUp.clear();
  // Presses are applied before releases, so a key pressed and released within one frame reports
  // both GetKeyDown and GetKeyUp but not GetKey. A repeated press adds no second held entry.
  for (KeyCode k : s.down)
    if (std::find(s.held.begin(), s.held.end(), k) == s.held.end()) s.held.push_back(k);
  for (KeyCode k : s.up) s.held.erase(std::remove(s.held.begin(), s.held.end(), k), s.held.end());
}
}  // namespace

void Input::EnsureInstalled() {
  if (I().installed) return;
  I().installed = true;
  Engine::AddSystem(FrameStep::Input, "input", InputStep);
  Engine::AddResetHook(ResetStep::Input, [] { Input::Clear(); });
}

int Input::touchCount() { return static_cast<int>(I().touches.size()); }
Touch Input::GetTouch(int index) {
  // An index out of range gives a default Touch, which looks like finger 0 beginning, so callers
  // should check touchCount first.
  if (index < 0 || index >= touchCount()) return {};
  return I().touches[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() { return I().touches; }
bool Input::GetKeyDown(KeyCode key) { return std::find(I().down.begin(), I().down.end(), key) != I().down.end(); }
bool Input::GetKeyUp(KeyCode key) { return std::find(I().up.begin(), I().up.end(), key) != I().up.end(); }
bool Input::GetKey(KeyCode key) { return std::find(I().held.begin(), I().held.end(), key) != I().held.end(); }

void Input::InjectTouch(const Touch& touch) {
  EnsureInstalled();
  std::lock_guard<std::mutex> lock(I().mutex);
  I().queuedTouches.push_back(touch);
}
void Input::InjectKeyDown(KeyCode key) {
  EnsureInstalled();
  std::lock_guard<std::mutex> lock(I().mutex);
  I().queuedDown.push_back(key);
}
void Input::InjectKeyUp(KeyCode key) {
  EnsureInstalled();
  std::lock_guard<std::mutex> lock(I().mutex);
  I().queuedUp.push_back(key);
}

// `installed` stays set, so later injections do not register the step a second time.
void Input::Clear() {
  std::lock_guard<std::mutex> lock(I().mutex);
  I().queuedTouches.clear();
  I().queuedDown.clear();
  I().queuedUp.clear();
  I().touches.clear();
  I().down.clear();
  I().up.clear();
  I().held.clear();
}

}  // namespace engine
