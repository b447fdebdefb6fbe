/*
 * Fires the weapon's bullets: a pattern picks its muzzles and calls Create for each one, and
 * Create takes a bullet from the world effects pool, prepares it and launches it straight up. The
 * patterns ignore the returned bullet, so when one muzzle yields none the others are still tried.
 */
#include "ingame/weapon_behaviour.h"

#include "ingame/bullet.h"
#include "ingame/player_weapon.h"
#include "ingame/vfx_manager.h"

namespace Pelleron {

namespace {

constexpr engine::Vector2 kUp{0, 1};
constexpr int kLeft = 0;
constexpr int kMiddle = 1;
constexpr int kRight = 2;

}  // namespace

BulletBase* WeaponBehaviour::Create(IG_PlayerWeapon& weapon, int muzzle, float speed) const {
  engine::SceneObject* templateObject = weapon.BulletTemplate();
  engine::SceneObject* from = weapon.Slots().at(muzzle).get();
  VFXManager* effects = VFXManager::Instance();
  if (!templateObject || !from || !effects) return nullptr;
  const engine::Vector3 start = from->transform().position();
  auto* bullet = effects->Allocate<BulletBase>(templateObject, start, SpaceLocation::World);
  if (!bullet) return nullptr;
  bullet->Activate();
  // The bullet comes from a pool, so attacker, stats and trail are written for every shot before
  // FireSelf launches it.
  bullet->SetAttacker(weapon.gameObject()->GetComponent<IAttackable>());
  bullet->SetStats(weapon.Stats());
  bullet->AttachSubFX(m_attachmentName);
  bullet->FireSelf(start, kUp, speed);
  return bullet;
}

void IG_WeaponBehaviour_Single::Fire(IG_PlayerWeapon& weapon, float /*speed*/) {
  Create(weapon, kMiddle, kBulletSpeed);
}

void IG_WeaponBehaviour_DoubleTake::Fire(IG_PlayerWeapon& weapon, float /*speed*/) {
  for (int muzzle : {kLeft, kRight}) Create(weapon, muzzle, kBulletSpeed);
}

void IG_WeaponBehaviour_TripleTake::Fire(IG_PlayerWeapon& weapon, float /*speed*/) {
  for (int muzzle : {kLeft, kMiddle, kRight}) Create(weapon, muzzle, kBulletSpeed);
}

}  // namespace Pelleron
