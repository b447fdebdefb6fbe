#pragma once
// The hook sets shared by the framework's plain-object parts (game modules, module states) and
// its scene components (views): the scene's controller calls them, not the engine.
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace Pelleron::Core {

// The hooks, with their default bodies: nothing, and for the start one end-of-frame wait.
class IComponent {
 public:
  virtual ~IComponent() = default;
  virtual void OnAwake() {}
  virtual engine::Routine OnStart() { co_await engine::EndOfFrame{}; }
  virtual void OnUpdate(float /*delta*/) {}
  virtual void OnLateUpdate(float /*delta*/) {}
  virtual void OnComponentDestroy() {}
};

class BaseComponent : public IComponent {
 public:
  virtual engine::Routine OnPostLoad() { co_await engine::EndOfFrame{}; }
};

class BaseSceneBehaviour : public engine::SceneComponent, public IComponent {
 public:
  // Whether a back action may leave this component.
  virtual bool CanBack() const { return true; }
};

// Plain object with the engine's hook names; nothing in the game derives from it yet.
class Behaviour {
 public:
  virtual ~Behaviour() = default;
  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual void OnUpdate(float /*delta*/) {}
  virtual void OnFixedUpdate(float /*delta*/) {}
  virtual void OnLateUpdate(float /*delta*/) {}
  virtual void OnDestroy() {}
};

}  // namespace Pelleron::Core
