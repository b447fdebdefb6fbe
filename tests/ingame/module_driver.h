#pragma once
// The run's module driven each frame as the run's controller drives it: its update and late
// update with the frame's time.
#include "ingame/game_module.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace Pelleron::testing {

class ModuleDriver : public engine::ComponentBase<ModuleDriver> {
 public:
  void Update() override {
    if (module) module->OnUpdate(engine::Time::deltaTime());
  }
  void LateUpdate() override {
    if (module) module->OnLateUpdate(engine::Time::deltaTime());
  }
  GameModule* module = nullptr;
};

// The module's post-load routine, as the controller's scene-load routine awaits it; `done` is set
// once it has ended.
inline engine::Routine AwaitPostLoad(GameModule* module, bool* done) {
  co_await module->PostLoad();
  *done = true;
}

}  // namespace Pelleron::testing
