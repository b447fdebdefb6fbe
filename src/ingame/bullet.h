#pragma once
// A bullet: a pooled world effect that flies in a straight line, hits the first attackable thing
// it touches through the damage queue and goes back to its pool on that hit or when it leaves the
// world's "Scene" area. The player's weapon and the bosses fire it.
#include <memory>
#include <string>

#include "framework/atlas.h"
#include "ingame/damage.h"
#include "ingame/game_director.h"
#include "ingame/vfx.h"
#include "platform/math.h"
#include "platform/physics2d.h"

namespace Pelleron {

class StatCalculator;

class BulletBase : public engine::ComponentBase<BulletBase, VFX> {
 public:
  // Set by the template: the atlas sprite that draws it.
  engine::Ref<Core::AtlasSprite> m_AtlasSprite;

  // The rigid body, the collider sized to the sprite, and the pause and resume of the hub.
  void Awake() override;
  void OnDisable() override {}
  // Moves on by its velocity while alive and enabled.
  void FixedUpdate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  // Leaving the world's area frees it.
  void OnTriggerExit2D(engine::Collider2D* other) override;

  void FireSelf(const engine::Vector3& start, const engine::Vector2& direction, float speed);
  // Shows the atlas sprite of that name and sizes the collider to it.
  void SetLevel(const std::string& spriteName);
  void UpdateBounds();
  // A trail effect of bundle "shared" as a child, made only when the name changes.
  void AttachSubFX(const std::string& name);
  // Back to its pool, once.
  void Free();
  // For the front end's weapon preview: drawn and collided on the "VFX" layer, no gravity.
  virtual void SetupForUI();
  virtual void OnGamePaused() {}
  virtual void OnGameResumed() {}
  void Internal_GamePaused();
  void Internal_GameResumed();

  // Who fired it (held weakly); it is never hit by its own bullet.
  void SetAttacker(IAttackable* attacker) { m_Attacker = attacker; }
  IAttackable* attacker() const { return m_Attacker.get(); }
  void SetStats(std::shared_ptr<const StatCalculator> stats) { m_Stats = std::move(stats); }
  const std::shared_ptr<const StatCalculator>& stats() const { return m_Stats; }
  bool IsEnabled() const { return m_IsEnabled; }
  bool IsAlive() const { return m_IsAlive; }
  bool IsAliveAndEnabled() const { return m_IsAlive && m_IsEnabled; }

  engine::Vector2 velocity() const { return m_Velocity; }
  engine::Vector2 direction() const { return m_Direction; }
  float speed() const { return m_Speed; }
  const std::string& currentSubFX() const { return m_currentSubFX; }
  engine::SceneObject* currentSubFXObject() const { return m_currentSubFXObject.get(); }
  float scoreMultiplier() const { return m_ScoreMultiplier; }

 private:
  // Queues the one hit on the touched target, with the shooter's numbers.
  void Hit(IAttackable& target);

  bool m_IsEnabled = false;
  bool m_IsAlive = false;
  engine::Vector2 m_Velocity;
  engine::Vector2 m_Direction;
  AttackableRef m_Attacker;
  std::shared_ptr<const StatCalculator> m_Stats;
  std::string m_currentSubFX;
  engine::Ref<engine::SceneObject> m_currentSubFXObject;
  float m_Speed = 0;
  float m_ScoreMultiplier = 1;
  engine::Ref<engine::Rigidbody2D> m_Rb;
};

}  // namespace Pelleron
