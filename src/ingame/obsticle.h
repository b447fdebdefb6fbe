#pragma once
// Pooled world objects that update themselves each frame while the run is not paused, and the
// falling kind that chases a target's x.
#include <string>

#include "ingame/ig_world_handler.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene_component.h"

namespace Pelleron {

class Obsticle : public engine::ComponentBase<Obsticle>, public IWorldObject {
 public:
  void SetWorld(IG_WorldHandler* handler, const std::string& templateName) override;
  // Alive, placed at the position.
  virtual void Spawn(const engine::Vector3& position);
  // Follows the run's pause and resume.
  void Awake() override;
  // While alive and not paused: OnUpdate with the scaled frame time.
  void Update() override;
  virtual void OnUpdate(float /*delta*/) {}
  // Back into the handler's pool of the template it came from.
  virtual void ReturnToWorldPool();

  bool IsAlive() const { return m_IsAlive; }
  bool IsPaused() const { return m_IsPaused; }

 protected:
  bool m_IsAlive = false;
  bool m_IsPaused = false;
  // The run's handler outlives every object it spawns.
  IG_WorldHandler* m_worldHander = nullptr;
  std::string m_templateName;
};

class FallingObsticle : public engine::ComponentBase<FallingObsticle, Obsticle> {
 public:
  using Obsticle::Spawn;
  virtual void Spawn(const engine::Vector3& position, engine::SceneObject* target);
  void SetChaseSpeed(float speed) { m_ChaseSpeed = speed; }
  // Moves toward the target's x at the chase speed while movable.
  void OnUpdate(float delta) override;

  float m_ChaseSpeed = 1;  // units per second

 protected:
  bool m_movable = false;
  engine::Ref<engine::SceneObject> m_Target;
};

}  // namespace Pelleron
