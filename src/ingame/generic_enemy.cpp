/*
 * Runs an enemy from pooled setup to death. Awake prepares loot, bar and formation and leaves the
 * enemy hidden; Revive then gives it a level's health and bounty and shows it. Damage arrives in
 * OnAttacked, a touch in OnTriggerEnter2D, and both kill through Explode, which raises the kill
 * event, tells the formation and hides enemy and bar. Health above zero is what counts as alive
 * throughout, so it guards against a second death. The skinned enemy at the end adds skin changes,
 * animation pausing and a death sound.
 */
#include "ingame/generic_enemy.h"

#include <algorithm>

#include "app/app.h"
#include "app/sfx_manager.h"
#include "data/game_database.h"
#include "framework/bundle_manager.h"
#include "ingame/game_director.h"
#include "ingame/simple_wave.h"
#include "ingame/vfx_manager.h"
#include "platform/assets.h"
#include "platform/warn_once.h"
#include "utility/calculator.h"
#include "utility/rng.h"

namespace Pelleron {
namespace {

// None while the app or its database is absent; callers then do without a table instead of
// failing.
const GameplayDataModel* Gameplay() {
  App* app = App::Instance();
  return app && app->GameDB ? app->GameDB->gameplayData.get() : nullptr;
}

std::shared_ptr<const LootData> LootTable(const std::string& lootId) {
  const GameplayDataModel* data = Gameplay();
  const std::shared_ptr<LootData>* table = data ? data->loot.Find(lootId) : nullptr;
  if (!table) {
    engine::ErrorOnce("loot table:" + lootId, "GenericEnemy: no loot table " + lootId);
    return nullptr;
  }
  return *table;
}

// The bar's fill: its child "Fill", else "Overlay"/"Fill".
engine::Image* FindFill(engine::SceneObject* bar) {
  // A child found without an Image does not end the search: the second path is still tried.
  for (const char* path : {"Fill", "Overlay/Fill"})
    if (engine::SceneObject* found = bar->Find(path))
      if (auto* image = found->GetComponent<engine::Image>()) return image;
  return nullptr;
}

}  // namespace

// True only when the skin was really set, so the caller can leave its own record of the shown skin
// unchanged on failure.
bool ShowsSkin(engine::SkeletonAnimation& skeleton, const std::string& skin) {
  const engine::SkeletonData* data = skeleton.skeleton().data();
  if (!data || !data->HasSkin(skin)) {
    engine::ErrorOnce("skin:" + skin, "No skin " + skin + " on the skeleton of " + skeleton.gameObject()->name());
    return false;
  }
  return skeleton.skeleton().SetSkin(skin);
}

// With 10 rows, level 12 gives row 9 and level -1 gives row 0. Without a table `clamped` is left
// untouched, so callers set it to 0 beforehand.
const GameplayDataModel::WaveEntity* GenericEnemy::WaveRow(int level, int* clamped) {
  const GameplayDataModel* data = Gameplay();
  if (!data || data->waveEntity.empty()) return nullptr;
  int last = static_cast<int>(data->waveEntity.size()) - 1;
  int row = std::clamp(level, 0, last);
  if (clamped) *clamped = row;
  return &data->waveEntity[static_cast<size_t>(row)];
}

int GenericEnemy::ClampedLevel(int level) {
  int clamped = 0;
  WaveRow(level, &clamped);
  return clamped;
}

// The order matters: the bar must exist before SetHealthActive(false) can hide it, and that call
// gets past its same-value check only because m_IsHealthActive starts out true. The bounty worked
// out here is for the starting level; Revive replaces it.
void GenericEnemy::Awake() {
  GameEntity::Awake();
  SetBaseLoot("goldLoot1");
  SetDropLoot("skillsLoot1");
  MakeHealthBar();
  SetSceneObject(false);
  SetHealthActive(false);
  if (engine::SceneObject* parent = gameObject()->parent())
    if (auto* wave = parent->GetComponent<IG_SimpleWave>()) m_Parent = wave;
  CalculateBounty();
}

void GenericEnemy::MakeHealthBar() {
  const std::string name = OverlayTemplate();
  auto* barTemplate = Core::BundleManager::LoadAsset<engine::Template>(kBarBundle, name);
  engine::SceneObject* anchor = GetAttachPoint(kHealthAnchor);
  // Stored before the bar is made, so the anchor is known even when the bar cannot be created.
  m_OverlayAnchor = anchor;
  VFXManager* effects = VFXManager::Instance();
  engine::SceneObject* prototype = barTemplate ? barTemplate->gameObject() : nullptr;
  engine::SceneObject* bar =
      prototype && effects ? effects->Allocate(prototype, anchor->transform().position(), SpaceLocation::UI) : nullptr;
  if (!bar) {
    engine::ErrorOnce("health bar:" + name, prototype ? "GenericEnemy: the health bar " + name + " could not be made"
                                                      : "GenericEnemy: no health bar template " + name + " in bundle " +
                                                            kBarBundle);
    return;
  }
  bar->SetActive(true);
  m_Overlay = bar;
  m_Fill = FindFill(bar);
  if (!m_Fill) engine::ErrorOnce("health bar fill:" + name, "GenericEnemy: the health bar " + name + " has no Fill");
}

void GenericEnemy::Update() {
  engine::SceneObject* bar = m_Overlay.get();
  engine::SceneObject* anchor = m_OverlayAnchor.get();
  if (bar && anchor && m_IsActive) bar->transform().SetPosition(anchor->transform().position());
}

engine::Vector3 GenericEnemy::RandomTextPoint() const {
  engine::Vector3 point = GetAttachPoint("top")->transform().position();
  point.x += Rng::Range(-m_HalfWidth, m_HalfWidth);
  return point;
}

// Falls back to the enemy's own object for an unknown key or a point that is gone, which lets
// callers use the result unchecked.
engine::SceneObject* GenericEnemy::GetAttachPoint(const std::string& key) const {
  const engine::Ref<engine::SceneObject>* point = m_AttachPoint.Find(key);
  engine::SceneObject* found = point ? point->get() : nullptr;
  return found ? found : gameObject();
}

IG_SimpleWave* GenericEnemy::formation() const { return dynamic_cast<IG_SimpleWave*>(m_Parent.get()); }

void GenericEnemy::SetBaseLoot(const std::string& lootId) { m_RuntimeBounty.BaseLoot = LootTable(lootId); }
void GenericEnemy::SetDropLoot(const std::string& lootId) { m_RuntimeBounty.DropLoot = LootTable(lootId); }

void GenericEnemy::SetFill(float share) {
  if (engine::Image* image = m_Fill.get()) image->SetFillAmount(engine::Clamp01(share));
}

// The level is stored before CalculateBounty, which reads m_Level. The fill goes back to full
// because a pooled enemy still shows the share left from its last life.
void GenericEnemy::Revive(int targetLevel) {
  int level = 0;
  if (const GameplayDataModel::WaveEntity* row = WaveRow(targetLevel, &level)) {
    m_Level = level;
    m_StartingHealth = m_Health = static_cast<float>(row->health);
  }
  SetFill(1);
  CalculateBounty();
  SetHealthActive(false);
  SetSceneObject(true);
}

// Experience is rolled anew on each call, so two enemies of one level can pay differently, while
// the points follow from the row and level alone.
void GenericEnemy::CalculateBounty() {
  int level = 0;
  const GameplayDataModel::WaveEntity* row = WaveRow(m_Level, &level);
  if (!row) return;
  m_RuntimeBounty.Points = Calculator::BasicScaler(static_cast<float>(row->baseScore),
                                                   static_cast<float>(row->fixedScore), static_cast<float>(level),
                                                   row->factor);
  m_RuntimeBounty.Exp = Rng::Range(row->minExp, row->maxExp);
}

void GenericEnemy::SetHealthActive(bool value) {
  if (m_IsHealthActive == value) return;
  m_IsHealthActive = value;
  if (engine::SceneObject* bar = m_Overlay.get()) bar->SetActive(value);
  // Without an anchor of its own the enemy anchors the bar itself, and stays shown.
  engine::SceneObject* anchor = m_OverlayAnchor.get();
  if (anchor && anchor != gameObject()) anchor->SetActive(value);
  OnHealthStateChanged(value);
}

// With `exploded` false the enemy just disappears: no event, no word to the formation, no death
// effect, and its health stays as it was. Hiding comes last, after listeners, formation and
// OnDeath have run.
void GenericEnemy::Explode(bool exploded, bool informParent) {
  if (exploded) {
    // Dead before anyone hears of it, so the formation counts it and no second touch pays.
    m_Health = 0;
    GameDirector::OnEnemyKilled.Raise(this);
    if (IG_SimpleWave* wave = formation(); wave && informParent) wave->ChildKilled(this);
    OnDeath();
  }
  SetSceneObject(false);
  SetHealthActive(false);
}

void GenericEnemy::OnDeath() {
  if (VFXManager* effects = VFXManager::Instance())
    if (VFX* fx = effects->PlayVFX(m_DeathFx)) fx->transform().SetPosition(transform().position());
}

void GenericEnemy::OnAttacked(const Damage& damage, DamageResult& result) {
  // Zero or negative damage and hits on a dead enemy leave `result` as the caller set it. Without
  // the health check, two bullets landing together would raise the kill event twice.
  if (!(damage.CalculatedDamage > 0) || !(m_Health > 0)) return;
  SetHealthActive(true);
  m_Health -= damage.CalculatedDamage;
  // At 2 starting health, a hit of 1 shows half a bar; a hit of 3 leaves -1, which SetFill clamps
  // to an empty bar.
  SetFill(m_Health / m_StartingHealth);
  if (m_Health <= 0) Explode(true, true);
  result = DamageResult::Damaged;
}

void GenericEnemy::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!IsAlive() || !other || !IsAttackableTag(other->gameObject()->tag())) return;
  auto* target = other->gameObject()->GetComponent<IAttackable>();
  if (!target) return;
  // Enemies never touch each other: they would switch off each other's touch, or kill each other
  // in a rampage.
  if (dynamic_cast<GenericEnemy*>(target)) return;
  // In a rampage the touch kills the enemy and returns before any damage to the target is built.
  if (GameDirector::IsRampaging) {
    Explode(true, true);
    return;
  }
  if (target == this || !target->IsAlive()) return;
  Damage hit;
  hit.SetTarget(target).SetAttacker(this).SetDamage(1).SetHitType(DamageType::OneShot).SetFatal(DeathReason::Punch);
  // The one-shot hit carries no score.
  hit.SetScoreMultiplier(0);
  if (DamageModule* damage = DamageModule::Instance()) damage->Apply(hit);
  OnPhysicalFatal();
}

void BronzeMonkey::Awake() {
  // Static, so the first enemy to wake sets the limit for all of them.
  if (m_maxSkins < 0) m_maxSkins = static_cast<int>(m_skins.size());
  // Starting from the skin already on the skeleton makes a request for that same skin a no-op.
  if (engine::SkeletonAnimation* skeleton = m_SkeletonMec.get()) m_currentSkin = skeleton->skeleton().skinName();
  GenericEnemy::Awake();
}

void BronzeMonkey::SetSkin(int skin) {
  // With 15 skins, 14 is the last index accepted; 15 or a negative one keeps the current skin.
  if (skin < 0 || skin >= m_maxSkins || skin >= static_cast<int>(m_skins.size())) return;
  const std::string name = m_skins[static_cast<size_t>(skin)];
  if (name == m_currentSkin) return;
  engine::SkeletonAnimation* skeleton = m_SkeletonMec.get();
  if (!skeleton || !ShowsSkin(*skeleton, name)) return;
  // Recorded only after the skeleton took the skin, so a refused one can be asked for again.
  m_currentSkin = name;
  // Slots keep the old skin's attachments until reset. The reset also drops the animated slot
  // state, so the animator's pose is applied again right after.
  skeleton->skeleton().SetSlotsToSetupPose();
  skeleton->ApplyAnimatorPose();
}

void BronzeMonkey::OnGamePaused() {
  if (engine::Animator* animator = m_Animator.get()) {
    // Saved before it is zeroed, so resuming restores the enemy's own speed and not a fixed 1.
    m_previousSpeed = animator->speed();
    animator->SetSpeed(0);
  }
}

void BronzeMonkey::OnGameResumed() {
  if (engine::Animator* animator = m_Animator.get()) animator->SetSpeed(m_previousSpeed);
}

void BronzeMonkey::OnDeath() {
  GenericEnemy::OnDeath();
  SFXManager::PlaySFX(SFXFile::death_underwater_hit_4);
}

}  // namespace Pelleron
