#pragma once
// Components: the base every component derives from, with the hooks the frame loop runs and the
// routines a component hosts.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/object.h"
#include "platform/routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider2D;
struct Collision2D;

// Base of every component. Hooks run on the main thread in the engine's frame order; an exception
// thrown by a hook is logged and the frame goes on.
class SceneComponent : public Object {
 public:
  SceneComponent() = default;
  SceneComponent(const SceneComponent& other);
  SceneComponent& operator=(const SceneComponent&) = delete;
  ~SceneComponent() override;

  SceneObject* gameObject() const { return m_object; }
  Transform& transform() const;
  const std::string& name() const override;
  void SetName(const std::string& name) override;

  bool enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Copy of this component for Instantiate(object); components that cannot be copied return none
  // and are left out of the copy. Derive from ComponentBase<T> to get it for free.
  virtual std::unique_ptr<SceneComponent> Clone() const { return nullptr; }

  // Hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
  // A particle system on this object has stopped and its last particle is gone.
  virtual void OnParticleSystemStopped() {}
  // The object, or one above it, was given another parent (active components only).
  virtual void OnTransformParentChanged() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Routines hosted by this component.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const;

  uint64_t creationIndex() const { return m_creationIndex; }
  bool hasAwoken() const { return m_awoken; }
  bool hasStarted() const { return m_started; }

  // The per-frame hooks a component's class may do something in. The frame's passes run only the
  // components whose class has its own hook: most (colliders, renderers, UI graphics) have none.
  enum FrameHooks : uint8_t { kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4, kAllFrameHooks = 7 };

 private:
  friend class SceneObject;
  friend class Engine;
  friend class EngineInternal;
  SceneObject* m_object = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_startQueued = false;
  uint8_t m_frameHooks = kAllFrameHooks;  // a copy keeps those of the component it copies
  uint64_t m_creationIndex = 0;
};

// The frame hooks class T has beyond the empty ones of SceneComponent. A hook T's own code cannot
// be named from here (declared private or protected, or overloaded) counts as present.
template <class T>
constexpr uint8_t FrameHooksOf() {
  using Plain = void (SceneComponent::*)();
  uint8_t hooks = 0;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Plain>; }) hooks |= SceneComponent::kUpdateHook;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Plain>; })
    hooks |= SceneComponent::kLateUpdateHook;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Plain>; })
    hooks |= SceneComponent::kFixedUpdateHook;
  return hooks;
}

template <class T, class Base = SceneComponent>
class ComponentBase : public Base {
 public:
  using Base::Base;
  std::unique_ptr<SceneComponent> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

}  // namespace engine

// SceneComponent::GetComponent reads the object's components.
#include "platform/scene_object.h"
