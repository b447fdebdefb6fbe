#pragma once
// The player character's weapon: volleys of bullets at the interval of the run's stats from up to
// three muzzles while firing is on, in one of three patterns. A power-up switches the pattern for
// a while, the character's skill for the run.
#include <array>
#include <map>
#include <memory>
#include <string>

#include "data/character_data_model.h"
#include "data/game_enums.h"
#include "data/user_data_model.h"
#include "data/value_types.h"
#include "ingame/weapon_behaviour.h"
#include "platform/scene_object.h"

namespace Pelleron {

class StatCalculator;

class IG_PlayerWeapon : public engine::ComponentBase<IG_PlayerWeapon> {
 public:
  static constexpr const char* kBulletBundle = "shared";
  static constexpr float kStartingFireRate = 0.15f;

  IG_PlayerWeapon();
  // A copy has patterns of its own with the same trails.
  IG_PlayerWeapon(const IG_PlayerWeapon& other);

  // Set by the template: the muzzles, 0 left, 1 middle, 2 right.
  std::array<engine::Ref<engine::SceneObject>, 3> m_BulletPositions;

  // Once per run, after the stats are built: the trail, the bullet template of the character and
  // weapon level, and the interval, with the timer full so the first shot leaves at once.
  void Setup(std::shared_ptr<const CharacterDataModel::Character> character, const CharacterInfo& characterInfo,
             int weaponLevel, std::shared_ptr<const StatCalculator> stats);
  void Firing(bool firing);
  // The skill's pattern: current and default.
  void ActivateSpecial(WeaponBehaviour::Types type);
  // Power-ups: a pattern for `duration` seconds, unless an equal or wider one runs.
  void DoubleTake(float duration);
  void TripleTake(float duration);
  void ChangeWeapon(WeaponBehaviour::Types newBehaviour);
  void ResetFiring() { m_FireTimer = m_currentFireRate; }

  // The pattern's time, then at most one volley a frame.
  void Update() override;

  // The template "PF_Bullet_<two digits of the id>" of bundle "shared", showing the sprite of the
  // weapon level (changed on the template itself); none, with an error line, when it is missing.
  static engine::SceneObject* GetBulletTemplate(int characterID, int level);
  // The sprite number of a weapon level: 0, 1, 1, 2, 2, 3, ...
  static int BulletSpriteNumber(int level);
  // The trail: the stored skin's override, else by the equipped items' rarities.
  void GenerateWeaponQuality();
  // The item data holds the item with that rarity.
  static bool IsRarity(const std::string& itemId, const Rarity& rarity);

  engine::SceneObject* BulletTemplate() const { return m_BulletTemplate.get(); }
  const std::array<engine::Ref<engine::SceneObject>, 3>& Slots() const { return m_BulletPositions; }
  const std::shared_ptr<const StatCalculator>& Stats() const { return m_Stats; }
  bool firing() const { return m_Firing; }
  float fireTimer() const { return m_FireTimer; }
  float currentFireRate() const { return m_currentFireRate; }
  float modifiedBehaviourTime() const { return m_useModifiedBehaviour; }
  WeaponBehaviour::Types currentBehaviour() const { return m_currentBehaviour; }
  WeaponBehaviour::Types defaultBehaviour() const { return m_defaultBehaviour; }
  const std::string& qualityTemplate() const { return m_QualityTemplate; }
  const WeaponBehaviour& behaviour(WeaponBehaviour::Types type) const { return *m_behaviours.at(type); }

  // Trail effects by colour profile, one table per rarity band.
  std::map<ColorStyle, std::string> s_commonQuality{{ColorStyle::Blue, "CartoonFireTorchIntenseBlue"},
                                                    {ColorStyle::Green, "CartoonFireTorchIntenseGreen"},
                                                    {ColorStyle::Pink, "CartoonFireTorchIntensePink"},
                                                    {ColorStyle::Yellow, "CartoonFireTorchIntenseYellow"}};
  std::map<ColorStyle, std::string> s_rareQuality{{ColorStyle::Blue, "MagicMissileBlue"},
                                                  {ColorStyle::Green, "MagicMissileGreen"},
                                                  {ColorStyle::Pink, "MagicMissilePink"},
                                                  {ColorStyle::Yellow, "MagicMissileFire"}};
  std::map<ColorStyle, std::string> s_superRareQuality{{ColorStyle::Blue, "MagicMissileBlue"},
                                                       {ColorStyle::Green, "MagicMissileGreen"},
                                                       {ColorStyle::Pink, "MagicMissilePink"},
                                                       {ColorStyle::Yellow, "MagicMissileFire"}};
  std::map<ColorStyle, std::string> s_legendaryQuality{{ColorStyle::Blue, "MagicMissileSoftBlue"},
                                                       {ColorStyle::Green, "MagicMissileSoftGreen"},
                                                       {ColorStyle::Pink, "MagicMissileSoftPink"},
                                                       {ColorStyle::Yellow, "MagicMissileSoftFire"}};

 private:
  void MakeBehaviours();
  // Raises the weapon's behaviour change from `previous` to the current pattern.
  void BehaviourChanged(WeaponBehaviour::Types previous);

  engine::Ref<engine::SceneObject> m_BulletTemplate;
  std::shared_ptr<const StatCalculator> m_Stats;
  std::map<WeaponBehaviour::Types, std::unique_ptr<WeaponBehaviour>> m_behaviours;
  bool m_Firing = false;
  float m_startingFireRate = kStartingFireRate;
  float m_FireTimer = 0;
  float m_currentFireRate = kStartingFireRate;
  float m_useModifiedBehaviour = 0;
  std::shared_ptr<const CharacterDataModel::Character> m_characterData;
  CharacterInfo m_characterInfo;
  WeaponBehaviour::Types m_currentBehaviour = WeaponBehaviour::Types::Single;
  WeaponBehaviour::Types m_defaultBehaviour = WeaponBehaviour::Types::Single;
  std::string m_QualityTemplate;
};

}  // namespace Pelleron
