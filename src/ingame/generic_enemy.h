#pragma once
// The enemies of a formation: health, score and experience from the wave enemy table by level, a
// health bar shown from the first real hit, death at zero health (the enemy-killed event pays and
// drops its loot), and a touch that kills the player.
#include <array>
#include <string>

#include "data/value_types.h"
#include "ingame/damage.h"
#include "ingame/game_entity.h"
#include "ingame/runtime_bounty.h"
#include "platform/animator.h"
#include "platform/image.h"
#include "platform/skeleton.h"
#include "utility/ordered_dictionary.h"

namespace Pelleron {

class IG_SimpleWave;

enum class AttackType { One = 0, Two = 1, Three = 2, Four = 3 };

class GenericEnemy : public engine::ComponentBase<GenericEnemy, GameEntity>, public IAttackable {
 public:
  static constexpr const char* kHealthAnchor = "UIHealthAnchor";
  static constexpr const char* kBarBundle = "shared";

  // The entity's creation, the two loot tables, the health bar from the effects' UI pool, hidden
  // with its bar, its formation and its bounty.
  void Awake() override;
  // The bar follows its anchor while the enemy is active.
  void Update() override;
  engine::Vector3 RandomTextPoint() const override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  bool IsAlive() const override { return m_Health > 0; }
  engine::SceneObject* targetObject() const override { return gameObject(); }
  void OnAttacked(const Damage& damage, DamageResult& result) override;
  virtual const EntityType& GetEntityType() const { return EntityType::Mob; }
  virtual std::string OverlayTemplate() const { return "PF_UIOverlay_Enemy"; }
  virtual engine::Vector3 GetBonePosition(const std::string& /*name*/) { return {}; }
  virtual engine::Bone* GetBone(const std::string& /*name*/) { return nullptr; }
  virtual engine::Vector3 GetAttackPosition(AttackType /*attackType*/, int /*attackId*/) { return {}; }
  virtual std::string GetBulletTemplate() const { return "PF_Enemy_Bullet_1"; }
  virtual float GetBulletSpeed() const { return 3.4f; }
  virtual engine::Vector3 GetBulletDirection(const engine::Vector3& /*start*/) const { return {0, -1, 0}; }
  // The gameplay data's loot table of that id, or none (an error line once per unknown id).
  virtual void SetBaseLoot(const std::string& lootId);
  virtual void SetDropLoot(const std::string& lootId);
  virtual void OnHealthStateChanged(bool /*newState*/) {}
  // The death effect at the enemy's position.
  virtual void OnDeath();

  // The level within the wave enemy table (0 without a table).
  static int ClampedLevel(int level);
  // Alive again at the level (clamped to the table), bar hidden, shown.
  void Revive(int targetLevel);
  void CalculateBounty();
  void SetHealthActive(bool value);
  // When exploded: dead, the enemy-killed event, its formation told (when informParent), its
  // death. Always hidden with its bar.
  void Explode(bool exploded, bool informParent);
  engine::SceneObject* GetAttachPoint(const std::string& key) const;

  const RuntimeBountyData& Bounty() const { return m_RuntimeBounty; }
  float health() const { return m_Health; }
  float startingHealth() const { return m_StartingHealth; }
  int level() const { return m_Level; }
  bool healthActive() const { return m_IsHealthActive; }
  engine::SceneObject* overlay() const { return m_Overlay.get(); }
  engine::Image* fill() const { return m_Fill.get(); }
  IG_SimpleWave* formation() const;

  // Set by the template.
  std::string m_DeathFx = "death_smoke";
  OrderedDictionary<engine::Ref<engine::SceneObject>> m_AttachPoint;

 protected:
  // The wave enemy table's row of the level, clamped to the last; none without a table.
  static const GameplayDataModel::WaveEntity* WaveRow(int level, int* clamped = nullptr);
  void SetFill(float share);

  engine::Ref<engine::Image> m_Fill;
  float m_StartingHealth = 2;
  int m_Level = 0;
  float m_Health = 2;
  engine::Ref<engine::SceneObject> m_Overlay;
  bool m_IsHealthActive = true;
  engine::Ref<engine::SceneObject> m_OverlayAnchor;
  RuntimeBountyData m_RuntimeBounty;
  engine::Ref<engine::SceneComponent> m_Parent;

 private:
  void MakeHealthBar();
};

// Shows the skin on the skeleton; a skin it lacks is an error line once per name, and nothing
// changes.
bool ShowsSkin(engine::SkeletonAnimation& skeleton, const std::string& skin);

// The enemy with the 15 skins of the wave levels on its skeleton.
class BronzeMonkey : public engine::ComponentBase<BronzeMonkey, GenericEnemy> {
 public:
  static constexpr std::array<const char*, 15> m_skins = {
      "spunk_1", "bignose_1", "baby_1", "hama_1", "para_1", "spunk_2", "bignose_2", "baby_2",
      "hama_2",  "para_2",    "spunk_3", "bignose_3", "baby_3", "hama_3", "para_3"};

  void Awake() override;
  void OnDeath() override;
  void OnGamePaused() override;
  void OnGameResumed() override;
  using GenericEnemy::SetSkin;
  // The skin of that level; nothing past the last skin or when it is already shown.
  void SetSkin(int skin) override;

  const std::string& currentSkin() const { return m_currentSkin; }

  // Set by the template.
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::SkeletonAnimation> m_SkeletonMec;

 private:
  static inline int m_maxSkins = -1;
  float m_previousSpeed = 1;
  std::string m_currentSkin;
};

class EliteInvader : public engine::ComponentBase<EliteInvader, GameEntity> {};

}  // namespace Pelleron
