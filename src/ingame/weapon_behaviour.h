#pragma once
// The weapon's firing patterns: one bullet from the middle muzzle, two from the outer ones, or
// three. Each pattern remembers the trail effect its bullets carry.
#include <string>

#include "ingame/game_director.h"

namespace Pelleron {

class BulletBase;
class IG_PlayerWeapon;

class WeaponBehaviour {
 public:
  using Types = WeaponBehaviourTypes;
  // Every pattern fires at this speed, whatever it is asked for.
  static constexpr float kBulletSpeed = 10;

  virtual ~WeaponBehaviour() = default;
  virtual void Fire(IG_PlayerWeapon& /*weapon*/, float /*speed*/) {}
  virtual void Attach(const std::string& attachName) { m_attachmentName = attachName; }

  // One bullet of the weapon's template from the world effects pool, launched upwards from the
  // muzzle (0 left, 1 middle, 2 right); none when the weapon has no template or muzzle.
  BulletBase* Create(IG_PlayerWeapon& weapon, int muzzle, float speed) const;

  const std::string& attachmentName() const { return m_attachmentName; }

 protected:
  std::string m_attachmentName;
};

class IG_WeaponBehaviour_Single : public WeaponBehaviour {
 public:
  void Fire(IG_PlayerWeapon& weapon, float speed) override;
};

class IG_WeaponBehaviour_DoubleTake : public WeaponBehaviour {
 public:
  void Fire(IG_PlayerWeapon& weapon, float speed) override;
};

class IG_WeaponBehaviour_TripleTake : public WeaponBehaviour {
 public:
  void Fire(IG_PlayerWeapon& weapon, float speed) override;
};

}  // namespace Pelleron
