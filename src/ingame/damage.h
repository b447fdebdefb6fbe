#pragma once
// Every hit of a run is one Damage handed to the DamageModule, which queues the hits and applies
// them after the frame's updates: the critical roll, the target's own reaction, and the splash to
// the nearest other targets around a damaged one.
#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/enum_name.h"
#include "framework/singleton.h"
#include "ingame/game_director.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene_object.h"

namespace Pelleron {

class Damage;

enum class DamageResult { None = 0, Damaged = 1, Stunned = 2 };
enum class DamageType { OneShot = 0 };
enum class DamageBehaviour { StraightHit = 0, Delayed = 1 };

// Collider tags, read by name: a contact counts only with "Attackable" or "Player".
enum class Tag { Attackable = 0, Scene = 1, Player = 2 };
constexpr auto EnumEntries(Tag) {
  return std::to_array<Core::EnumEntry<Tag>>({{Tag::Attackable, "Attackable"}, {Tag::Scene, "Scene"}, {Tag::Player, "Player"}});
}
// True for the tags whose colliders take hits.
bool IsAttackableTag(const std::string& tag);

// Everything that can be hit: the player, enemies, bosses.
class IAttackable {
 public:
  virtual ~IAttackable() = default;
  // Can still be hit. On a component this hides the engine's own liveness check of the same
  // name, which the platform reads through its own types only.
  virtual bool IsAlive() const = 0;
  // Position and identity for the splash.
  virtual engine::SceneObject* targetObject() const = 0;
  virtual void OnAttacked(const Damage& damage, DamageResult& result) = 0;
};

// A weak handle to an attackable: none once the component or object behind it is destroyed. An
// attackable that is not an engine object is held as it is.
class AttackableRef {
 public:
  AttackableRef() = default;
  AttackableRef(IAttackable* attackable);  // NOLINT: as a plain pointer
  IAttackable* get() const;
  explicit operator bool() const { return get() != nullptr; }

 private:
  IAttackable* m_ptr = nullptr;
  std::shared_ptr<engine::ObjectLife> m_life;
};

class Damage {
 public:
  float CalculatedDamage = 0;  // after the critical roll: what the target subtracts
  bool IsCritical = false;
  bool Fatal = false;  // kills the player whatever the damage
  DeathReason Reason = DeathReason::Punch;
  DamageBehaviour m_Behaviour = DamageBehaviour::StraightHit;
  DamageType m_DamageType = DamageType::OneShot;
  engine::Vector3 m_Position;
  float m_ScoreMultiplier = 1;
  float m_Damage = 0;  // before the critical roll
  float m_SplashDamage = 0;
  float m_SplashRadius = 0;  // 0: no splash
  float m_CritChance = 0;    // a share: 0.25 is 25 %
  float m_CritDamage = 0.1f;  // extra share of a critical hit
  int m_SplashTargets = 1;

  Damage& SetAttacker(IAttackable* attacker);
  Damage& SetTarget(IAttackable* target);
  Damage& SetDamage(float damage);
  Damage& SetSplash(float splashRadius, float splashDamage);
  Damage& SetCritChance(float chance);
  Damage& SetCritDmg(float critDamage);
  Damage& SetScoreMultiplier(float multiplier);
  Damage& SetPosition(const engine::Transform& transform);
  Damage& SetPosition(const engine::Vector3& position);
  Damage& SetHitBehaviour(DamageBehaviour behaviour);
  Damage& SetHitType(DamageType type);
  Damage& SetFatal(DeathReason reason);

  // None once the one named is destroyed.
  IAttackable* Target() const { return m_Target.get(); }
  IAttackable* Attacker() const { return m_Attacker.get(); }
  float SplashDamage() const { return m_SplashDamage; }
  float SplashRadius() const { return m_SplashRadius; }
  float SplashTargets() const { return static_cast<float>(m_SplashTargets); }

  // The critical roll on its own: sets IsCritical and CalculatedDamage.
  void Process();

  // The whole percent of a chance, kept whole where float arithmetic lands just below it; 0 to
  // 100 for any input.
  static int CritThreshold(float chance);

 private:
  AttackableRef m_Target;
  AttackableRef m_Attacker;
};

// The queue of the run's hits, kept across scenes. Ready from the run's start (Init) to its end
// (Reset); hits handed to it while not ready are dropped.
class DamageModule : public Core::Singleton<DamageModule> {
 public:
  static constexpr size_t kInitialCapacity = 512;

  DamageModule();

  void Init() override;
  // Queues the hit when ready, else drops it.
  void Apply(const Damage& dmg);
  void Reset();
  bool ready() const { return m_Ready; }
  size_t queued() const;
  // Room for hits before the queue's storage grows.
  size_t capacity() const;

  // Drains the queue: every hit, also those queued while it runs.
  void LateUpdate() override;

  struct Target {
    AttackableRef target;
    float distance = 0;
  };

 private:
  void ApplyHit(Damage& dmg);
  void Splash(const Damage& dmg, IAttackable* target);

  // A first-in first-out ring over storage made once, doubled when full.
  class HitQueue {
   public:
    explicit HitQueue(size_t capacity) : m_items(capacity) {}
    void Push(const Damage& dmg);
    Damage Pop();
    size_t size() const { return m_count; }
    size_t capacity() const { return m_items.size(); }
    void Clear();

   private:
    std::vector<Damage> m_items;
    size_t m_head = 0;
    size_t m_count = 0;
  };

  bool m_Ready = false;
  // Re-entrant: a target's reaction during the drain may queue a new hit.
  mutable std::recursive_mutex m_Lock;
  HitQueue m_Queue{kInitialCapacity};
};

}  // namespace Pelleron
