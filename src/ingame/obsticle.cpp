/*
 * The shared life of pooled world objects: SetWorld records the handler and template an object
 * goes back to, Spawn makes it alive and places it, and Update passes frame time to OnUpdate,
 * where a subclass does its work. The falling kind adds a horizontal chase to that step.
 */
#include "ingame/obsticle.h"

#include "ingame/game_director.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace Pelleron {

void Obsticle::SetWorld(IG_WorldHandler* handler, const std::string& templateName) {
  m_worldHander = handler;
  m_templateName = templateName;
}

void Obsticle::Spawn(const engine::Vector3& position) {
  m_IsAlive = true;
  transform().SetPosition(position);
}

void Obsticle::Awake() {
  GameDirector::GamePaused.Add(this, [this] { m_IsPaused = true; });
  GameDirector::GameResumed.Add(this, [this] { m_IsPaused = false; });
}

void Obsticle::Update() {
  if (m_IsAlive && !m_IsPaused) OnUpdate(engine::Time::deltaTime());
}

void Obsticle::ReturnToWorldPool() {
  if (m_worldHander) m_worldHander->ReturnFromPool(m_templateName, gameObject());
}

void FallingObsticle::Spawn(const engine::Vector3& position, engine::SceneObject* target) {
  m_Target = target;
  Spawn(position);
}

void FallingObsticle::OnUpdate(float delta) {
  engine::SceneObject* target = m_Target.get();
  if (!target || !m_movable) return;
  engine::Vector3 own = transform().position();
  float targetX = target->transform().position().x;
  if (own.x == targetX) return;
  // MoveTowards stops at the target instead of overshooting. At speed 1 and a frame of 0.02 s the
  // object moves at most 0.02 units.
  transform().SetPosition(engine::MoveTowards(own, {targetX, own.y, own.z}, m_ChaseSpeed * delta));
}

}  // namespace Pelleron
