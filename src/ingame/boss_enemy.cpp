/*
 * Runs a boss from its entrance to its death. Setup makes it invulnerable, Update lowers it to its
 * target height, and EndEntrance then opens it to damage and lets the attack timer run. The timer
 * only sets an animation trigger; bullets are fired when the attack handler calls back into
 * OnAttack. QueenBoss adds skins, which decide the bone a shot leaves from and the bullet
 * template. SetLevel supplies the stats calculator that attacks, bullet speed and damage reduction
 * draw on.
 */
#include "ingame/boss_enemy.h"

#include "app/app.h"
#include "app/sfx_manager.h"
#include "data/user_data_model.h"
#include "framework/bundle_manager.h"
#include "ingame/player_character.h"
#include "ingame/vfx_manager.h"
#include "ingame/world_info.h"
#include "platform/assets.h"
#include "platform/time.h"
#include "platform/tween_animation.h"
#include "platform/warn_once.h"
#include "utility/rng.h"

namespace Pelleron {

void AttackHandler::Awake() { m_Animator = GetComponent<engine::Animator>(); }

void AttackHandler::Trigger(const std::string& trigger) {
  if (engine::Animator* animator = m_Animator.get()) animator->SetTrigger(trigger);
}

// Names are compared exactly, including the capital H in Attack_FourSHot, and a name that matches
// none returns false. The event's integer is passed on as the attack id.
bool AttackHandler::OnAnimationEvent(const engine::AnimationEvent& event) {
  const std::string& name = event.functionName;
  if (name == "Attack_OneShot") {
    Attack_OneShot(event.intParameter);
  } else if (name == "Attack_TwoShot") {
    Attack_TwoShot(event.intParameter);
  } else if (name == "Attack_ThreeShot") {
    Attack_ThreeShot(event.intParameter);
  } else if (name == "Attack_FourSHot") {
    Attack_FourSHot(event.intParameter);
  } else if (name == "Attack_Finished") {
    Attack_Finished();
  } else {
    return false;
  }
  return true;
}

void BossEnemy::Awake() {
  GenericEnemy::Awake();
  if (AttackHandler* handler = m_AttackHandler.get()) {
    // The handler's callbacks hold a reference that is checked on each call, so they do nothing
    // once the boss is gone.
    engine::Ref<BossEnemy> self(this);
    handler->OnAttack = [self](AttackType type, int id) {
      if (BossEnemy* boss = self.get()) boss->OnAttack(type, id);
    };
    handler->OnAttackComplete = [self] {
      if (BossEnemy* boss = self.get()) boss->OnAttackFinished();
    };
  }
}

void BossEnemy::Start() {
  m_Dir = WorldInfo::TopPosition;
  // m_Dir holds a position, not a direction: its y is the height at which the entrance ends.
  m_Dir.y -= kEntranceDepth * m_HalfHeight;
}

void BossEnemy::Setup(IG_PlayableCharacter* player) {
  m_AnimatingIn = true;
  m_CanDamage = false;
  m_Player = player;
  CalculateBounty();
  SetHealthActive(false);
  SetSceneObject(true);
}

void BossEnemy::SetLevel(int level) {
  App* app = App::Instance();
  // Only level 0 during the player's first session gets the special speed; otherwise speed grows
  // linearly with the level.
  const bool firstRun = app && app->UserData && app->UserData->stats.numOfSessions == 1;
  m_Speed = level == 0 && firstRun ? kFirstSessionSpeed : kBaseSpeed + kSpeedPerLevel * static_cast<float>(level);
  m_StatCalculator = std::make_shared<BossStatCalculator>(level);
  m_Level = level;
  m_StartingHealth = m_Health = static_cast<float>(m_StatCalculator->Health());
  SetFill(1);
  m_nextAttackTime = m_StatCalculator->GenerateAttackDelay();
  // The timer stands still during the entrance, so starting it this far short of the delay puts
  // the first attack kFirstAttackAfterEntrance after the entrance, whatever delay was drawn. With
  // a delay of 5 and a constant of 2 it would start at 3.
  m_attackDelayTimer = m_nextAttackTime - kFirstAttackAfterEntrance;
}

void BossEnemy::Update() {
  GenericEnemy::Update();
  if (!m_IsActive) return;
  const float delta = engine::Time::deltaTime();
  if (m_AnimatingIn) {
    m_CachePosition.y = engine::MoveTowards(transform().position().y, m_Dir.y, m_Speed * delta);
    transform().SetPosition(m_CachePosition);
    // The exact comparison works because MoveTowards returns the target itself once the remaining
    // distance fits in one step.
    if (m_CachePosition.y == m_Dir.y) EndEntrance();
  }
  UpdateBossCore(delta);
}

void BossEnemy::EndEntrance() {
  m_AnimatingIn = false;
  m_CanDamage = true;
  SetHealthActive(true);
  std::vector<Callback> told;
  // The list is emptied before the calls, so each callback is told once, and one that registers
  // another does not disturb the loop.
  told.swap(EntranceCompleteCB);
  for (const Callback& callback : told)
    if (callback) callback();
}

// Cuts the entrance short without moving the boss to its target height. Once the entrance is over
// it does nothing, so the callbacks are not repeated.
void BossEnemy::EntranceComplete() {
  if (m_AnimatingIn) EndEntrance();
}

void BossEnemy::UpdateBossCore(float delta) {
  if (m_AnimatingIn) return;
  m_attackDelayTimer += delta;
  if (m_attackDelayTimer < m_nextAttackTime) return;
  m_nextAttackTime = m_StatCalculator ? m_StatCalculator->GenerateAttackDelay() : 0;
  // Restarts from zero instead of carrying the excess over: a timer at 2.1 against a delay of 2
  // drops the 0.1.
  m_attackDelayTimer = 0;
  Attack();
}

void BossEnemy::Attack() {
  if (!m_StatCalculator || m_StatCalculator->attackPattern() != AttackPattern::Simple) return;
  // A failed roll picks a random minor attack; with no minor attacks the major one is always used.
  const std::string& trigger = Rng::Chance(50) || minorAttack.empty() ? majorAttack : EnumerableHelper::Random(minorAttack);
  if (AttackHandler* handler = m_AttackHandler.get()) handler->Trigger(trigger);
}

void BossEnemy::OnAttack(AttackType attackType, int attackId) {
  const engine::Vector3 position = GetAttackPosition(attackType, attackId);
  const std::string name = GetBulletTemplate();
  auto* bulletTemplate = Core::BundleManager::LoadAsset<engine::Template>(kBarBundle, name);
  VFXManager* effects = VFXManager::Instance();
  BulletBase* bullet = bulletTemplate && effects
                           ? effects->Allocate<BulletBase>(bulletTemplate->gameObject(), position, SpaceLocation::World)
                           : nullptr;
  if (!bullet) {
    engine::ErrorOnce("boss bullet:" + name, "BossEnemy: no bullet template " + name + " in bundle " + kBarBundle);
    return;
  }
  // The bullet gets its attacker and stats before FireSelf launches it.
  bullet->Activate();
  bullet->SetAttacker(this);
  bullet->SetStats(m_StatCalculator);
  const engine::Vector3 direction = GetBulletDirection(position);
  bullet->FireSelf(position, {direction.x, direction.y}, GetBulletSpeed());
  // Remembered so that OnDeath can remove the shots still in flight.
  m_cachedBullets.emplace_back(bullet);
  SFXManager::PlaySFX(SFXFile::hit_medium);
}

void BossEnemy::OnAttackFinished() {
  // Iterates over a copy, so a callback may change the list. Unlike the entrance callbacks, these
  // stay registered for later attacks.
  for (const Callback& callback : std::vector<Callback>(AttackCompleteCB))
    if (callback) callback();
}

void BossEnemy::OnAttacked(const Damage& damage, DamageResult& result) {
  // The negated comparisons also turn away NaN, which would otherwise spoil the health for good.
  if (!m_CanDamage || !(damage.CalculatedDamage > 0) || !(m_Health > 0)) return;
  const float debuff = m_StatCalculator ? m_StatCalculator->DamageDebuff : 1;
  // The debuff is a multiplier: 10 damage at 0.5 takes 5, so a boss starting at 100 drops to 95
  // and the bar to 0.95. If nothing is left after it, result stays as the caller set it.
  const float taken = damage.CalculatedDamage * debuff;
  if (!(taken > 0)) return;
  SetHealthActive(true);
  m_Health -= taken;
  SetFill(m_Health / m_StartingHealth);
  if (m_Health <= 0) Explode(true, true);
  result = DamageResult::Damaged;
}

void BossEnemy::OnHealthStateChanged(bool newState) {
  engine::SceneObject* bar = m_Overlay.get();
  if (!newState || !bar) return;
  if (auto* tween = bar->GetComponent<engine::TweenAnimation>()) {
    tween->Rewind();
    tween->PlayForward();
  }
}

void BossEnemy::OnDeath() {
  VFXManager* effects = VFXManager::Instance();
  for (const engine::Ref<BulletBase>& ref : m_cachedBullets) {
    BulletBase* bullet = ref.get();
    if (!bullet || !bullet->IsAliveAndEnabled()) continue;
    // The smoke takes the bullet's position before the bullet is freed. Without an effects manager
    // the bullet is still freed, just without smoke.
    if (effects)
      if (VFX* smoke = effects->PlayVFX("death_smoke_bullet")) smoke->transform().SetPosition(bullet->transform().position());
    bullet->Free();
  }
  m_cachedBullets.clear();
  GenericEnemy::OnDeath();
}

engine::Bone* BossEnemy::GetBone(const std::string& name) {
  auto it = m_cacheBones.find(name);
  if (it != m_cacheBones.end()) return it->second;
  engine::SkeletonAnimation* skeleton = m_SkeletonMec.get();
  engine::Bone* bone = skeleton ? skeleton->skeleton().FindBone(name) : nullptr;
  if (!bone) engine::ErrorOnce("boss bone:" + name, "BossEnemy: no bone " + name + " on " + gameObject()->name());
  // A miss is stored as null too, so each name is searched for only once per boss.
  m_cacheBones[name] = bone;
  return bone;
}

engine::Vector3 BossEnemy::GetBonePosition(const std::string& name) {
  engine::Bone* bone = GetBone(name);
  engine::SkeletonAnimation* skeleton = m_SkeletonMec.get();
  if (!bone || !skeleton) return {};
  // World transforms are brought up to date first, so the position matches the skeleton's current
  // pose.
  skeleton->skeleton().UpdateWorldTransform();
  return bone->GetWorldPosition(skeleton->transform());
}

float BossEnemy::GetBulletSpeed() const {
  return m_StatCalculator ? m_StatCalculator->BossFireSpeed() : GenericEnemy::GetBulletSpeed();
}

// Gives the whole offset to the player, not a unit vector: from (0, 4) to a player at (1, -3) it
// is (1, -7). Without a player the shot goes straight down.
engine::Vector3 BossEnemy::GetBulletDirection(const engine::Vector3& start) const {
  IG_PlayableCharacter* player = m_Player.get();
  if (!player) return {0, -1, 0};
  return player->transform().position() - start;
}

const std::map<std::string, std::string>& QueenBoss::BulletTemplates() {
  static const std::map<std::string, std::string> templates = {
      {"athena_normal", "PF_Enemy_Bullet_4"}, {"athena_defeated", "PF_Enemy_Bullet_4"},
      {"hearts_normal", "PF_Enemy_Bullet_6"}, {"hearts_defeated", "PF_Enemy_Bullet_6"},
      {"rage_normal", "PF_Enemy_Bullet_3"},   {"rage_defeated", "PF_Enemy_Bullet_3"}};
  return templates;
}

// Maps skin, attack type and attack id to a bone. On athena_normal, attack Three fires id 0 from
// bone80 and id 1 from bone82. The defeated skins have no entries, so GetAttackPosition returns a
// default vector for them.
const QueenBoss::BoneMap& QueenBoss::AttackBones() {
  auto bones = [](const char* one, const char* two, const char* four) {
    return std::map<AttackType, std::map<int, std::string>>{{AttackType::One, {{0, one}}},
                                                           {AttackType::Two, {{0, two}}},
                                                           {AttackType::Three, {{0, two}, {1, one}}},
                                                           {AttackType::Four, {{0, four}}}};
  };
  static const BoneMap map = {{"athena_normal", bones("bone82", "bone80", "bone1")},
                              {"hearts_normal", bones("bone46", "bone44", "bone1")},
                              {"rage_normal", bones("bone54", "bone52", "bone1")},
                              {"athena_defeated", {}},
                              {"hearts_defeated", {}},
                              {"rage_defeated", {}}};
  return map;
}

void QueenBoss::Awake() {
  BossEnemy::Awake();
  if (engine::SkeletonAnimation* skeleton = m_SkeletonMec.get()) CurrentSkin = skeleton->skeleton().skinName();
}

void QueenBoss::SetSkin(const std::string& skin) {
  // Recorded before the early return, so bones and bullets follow the new skin even if the
  // skeleton does not change.
  CurrentSkin = skin;
  engine::SkeletonAnimation* skeleton = m_SkeletonMec.get();
  if (!skeleton || !ShowsSkin(*skeleton, skin)) return;
  // Resetting the slots clears attachments left by the previous skin; the animator's pose is then
  // applied again on top.
  skeleton->skeleton().SetSlotsToSetupPose();
  skeleton->ApplyAnimatorPose();
}

void QueenBoss::Setup(IG_PlayableCharacter* player) { BossEnemy::Setup(player); }

engine::Vector3 QueenBoss::GetAttackPosition(AttackType attackType, int attackId) {
  const BoneMap& map = AttackBones();
  auto skin = map.find(CurrentSkin);
  if (skin == map.end()) return {};
  auto type = skin->second.find(attackType);
  if (type == skin->second.end()) return {};
  auto bone = type->second.find(attackId);
  if (bone == type->second.end()) return {};
  return GetBonePosition(bone->second);
}

// A skin without an entry falls back to the generic enemy's template.
std::string QueenBoss::GetBulletTemplate() const {
  auto it = BulletTemplates().find(CurrentSkin);
  return it == BulletTemplates().end() ? GenericEnemy::GetBulletTemplate() : it->second;
}

void QueenBoss::OnDeath() {
  BossEnemy::OnDeath();
  SFXManager::PlaySFX(SFXFile::death_stone_hit_36);
}

}  // namespace Pelleron
