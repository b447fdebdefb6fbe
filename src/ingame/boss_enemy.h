#pragma once
// The bosses: slide down to their fighting height unhurt, then fire animator triggers at random
// intervals; the attack animation's events come back through the attack handler and fire bullets
// from named bones towards the player's position of the moment.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ingame/bullet.h"
#include "ingame/generic_enemy.h"
#include "ingame/stat_calculator.h"
#include "platform/animator.h"
#include "platform/skeleton.h"

namespace Pelleron {

class IG_PlayableCharacter;

// Relays the attack animation's events of its object.
class AttackHandler : public engine::ComponentBase<AttackHandler>, public engine::AnimationEventReceiver {
 public:
  using Type = AttackType;

  // The animator of its object.
  void Awake() override;
  void Trigger(const std::string& trigger);
  bool OnAnimationEvent(const engine::AnimationEvent& event) override;

  void Attack_OneShot(int attackId) { Raise(AttackType::One, attackId); }
  void Attack_TwoShot(int attackId) { Raise(AttackType::Two, attackId); }
  void Attack_ThreeShot(int attackId) { Raise(AttackType::Three, attackId); }
  void Attack_FourSHot(int attackId) { Raise(AttackType::Four, attackId); }
  void Attack_Finished() {
    if (OnAttackComplete) OnAttackComplete();
  }

  std::function<void(AttackType, int)> OnAttack;
  std::function<void()> OnAttackComplete;
  engine::Ref<engine::Animator> m_Animator;

 private:
  void Raise(AttackType type, int attackId) {
    if (OnAttack) OnAttack(type, attackId);
  }
};

class BossEnemy : public engine::ComponentBase<BossEnemy, GenericEnemy> {
 public:
  using Callback = std::function<void()>;
  static constexpr float kFirstSessionSpeed = 1.5f;
  static constexpr float kBaseSpeed = 1.65f;
  static constexpr float kSpeedPerLevel = 0.25f;
  static constexpr float kFirstAttackAfterEntrance = 0.1f;
  static constexpr float kEntranceDepth = 3.2f;  // half heights below the top

  // The enemy's creation; the attack handler's events reach the boss.
  void Awake() override;
  // The first-frame hook: the entrance target below the top.
  void Start() override;
  void Update() override;
  bool IsAlive() const override { return m_Health > 0; }
  void OnAttacked(const Damage& damage, DamageResult& result) override;
  const EntityType& GetEntityType() const override { return EntityType::Boss; }
  std::string OverlayTemplate() const override { return "PF_UIOverlay_Boss"; }
  engine::Vector3 GetBonePosition(const std::string& name) override;
  // The skeleton's bone of that name, looked up once (a miss too).
  engine::Bone* GetBone(const std::string& name) override;
  float GetBulletSpeed() const override;
  // The raw offset to the player, so a bullet reaches the player's position after 1 / speed s.
  engine::Vector3 GetBulletDirection(const engine::Vector3& start) const override;
  // Shown: the bar's tween from its start.
  void OnHealthStateChanged(bool newState) override;
  // Bullets still flying are freed with a puff of smoke, then the death effect.
  void OnDeath() override;
  // Entrance mode, the player to aim at, the bounty, bar hidden, shown.
  virtual void Setup(IG_PlayableCharacter* player);

  void SetLevel(int level);
  void UpdateBossCore(float delta);
  void Attack();
  void EntranceComplete();
  void OnAttack(AttackType attackType, int attackId);
  void OnAttackFinished();

  const std::string& currentSkin() const { return CurrentSkin; }
  const BossStatCalculator* stats() const { return m_StatCalculator.get(); }
  bool animatingIn() const { return m_AnimatingIn; }
  bool canDamage() const { return m_CanDamage; }
  float nextAttackTime() const { return m_nextAttackTime; }
  float attackDelayTimer() const { return m_attackDelayTimer; }
  const std::vector<engine::Ref<BulletBase>>& cachedBullets() const { return m_cachedBullets; }

  // Told once when the entrance ends, then forgotten.
  std::vector<Callback> EntranceCompleteCB;
  // Told at the end of every attack animation; kept.
  std::vector<Callback> AttackCompleteCB;
  // Set by the template.
  engine::Ref<engine::SkeletonAnimation> m_SkeletonMec;
  engine::Ref<AttackHandler> m_AttackHandler;
  std::vector<std::string> minorAttack = {"attack1", "attack2"};
  std::string majorAttack = "attack1";

 protected:
  std::string CurrentSkin;

 private:
  void EndEntrance();

  std::shared_ptr<BossStatCalculator> m_StatCalculator;
  engine::Ref<IG_PlayableCharacter> m_Player;
  bool m_AnimatingIn = true;
  bool m_CanDamage = false;
  float m_nextAttackTime = 0;
  float m_attackDelayTimer = 0;
  std::map<std::string, engine::Bone*> m_cacheBones;
  std::vector<engine::Ref<BulletBase>> m_cachedBullets;
};

// The one boss: three skins, each with its bullet and its attack bones.
class QueenBoss : public engine::ComponentBase<QueenBoss, BossEnemy> {
 public:
  // Skin -> attack type -> attack id -> bone.
  using BoneMap = std::map<std::string, std::map<AttackType, std::map<int, std::string>>>;
  static const std::map<std::string, std::string>& BulletTemplates();
  static const BoneMap& AttackBones();

  // The enemy's creation, then the skeleton's initial skin as the current one.
  void Awake() override;
  using BossEnemy::SetSkin;
  void SetSkin(const std::string& skin) override;
  void Setup(IG_PlayableCharacter* player) override;
  // The bone of the skin's attack; the world's origin when the skin has none.
  engine::Vector3 GetAttackPosition(AttackType attackType, int attackId) override;
  std::string GetBulletTemplate() const override;
  void OnDeath() override;
};

}  // namespace Pelleron
