#include "platform/engine_state.h"

#include "platform/time.h"
#include "platform/tween.h"

namespace engine {

EngineState& S() {
  static EngineState* state = new EngineState;
  return *state;
}

const std::vector<SceneComponent*>& Engine::AllComponents() { return S().components; }
uint64_t Engine::componentStateEpoch() { return S().stateEpoch; }
uint64_t Engine::stepTick() { return S().tick; }

// ---------------------------------------------------------------------------------------------
// The reset, in its one order: the engine's objects (their destroy hooks still see every module
// whole), the clocks and settings of the engine itself, then each module's state in the order of
// ResetStep (engine.h). A new module adds its step there, not a call here.

void Engine::Reset() {
  EngineInternal::ResetObjects();
  Time::Reset();
  Tweens::ResetSettings();
  auto hooks = S().resetHooks;  // a hook may add another, for the next reset
  for (auto& [step, list] : hooks)
    for (auto& hook : list) Guarded("Reset hook", "engine", hook);
}

void Engine::AddResetHook(ResetStep step, std::function<void()> hook) {
  S().resetHooks[step].push_back(std::move(hook));
}

void EngineInternal::ResetObjects() {
  S().operations.clear();
  for (auto& r : S().routines) r->Finish();
  S().routines.clear();
  if (S().persistent) {
    auto roots = S().persistent->GetRootGameObjects();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyObjectNow(*it);
  }
  while (!S().scenes.empty()) DestroyScene(S().scenes.back().get());
  S().persistent.reset();
  S().active = nullptr;
  S().building = nullptr;
  S().buildDepth = 0;
  S().pendingActivation.clear();
  S().startQueue.clear();
  S().destroyQueue.clear();
  S().routines.clear();
  S().components.clear();
  for (auto& list : S().hooked) list.clear();
  ++S().stateEpoch;
  S().holes = 0;
  S().sceneLoaded.clear();
  S().tick = 0;
}

}  // namespace engine
