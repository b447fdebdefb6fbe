#pragma once
// The numbers of a run from the player's progress: one accumulated value per stat group, and the
// damage, critical chance and firing interval derived from them. The player's calculator adds the
// equipped items' stat upgrades and the character's skill; the boss's reads the boss table.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "data/game_enums.h"
#include "data/gameplay_data_model.h"
#include "data/weapons_data_model.h"
#include "framework/enum_name.h"

namespace Pelleron {

class StatCalculator {
 public:
  // The texts of the stat upgrade records' group field.
  enum class Group {
    atk_speed = 0,
    atk_power = 1,
    atk_damage = 2,
    crit_chance = 3,
    xp = 4,
    coin = 5,
    gun = 6,
    magnet = 7,
    comet = 8,
    dualshot = 9,
    gold = 10,
    extraItem = 11,
    revive = 12,
    score = 13,
  };
  friend constexpr auto EnumEntries(Group) {
    return std::to_array<Core::EnumEntry<Group>>({
        {Group::atk_speed, "atk_speed"},
        {Group::atk_power, "atk_power"},
        {Group::atk_damage, "atk_damage"},
        {Group::crit_chance, "crit_chance"},
        {Group::xp, "xp"},
        {Group::coin, "coin"},
        {Group::gun, "gun"},
        {Group::magnet, "magnet"},
        {Group::comet, "comet"},
        {Group::dualshot, "dualshot"},
        {Group::gold, "gold"},
        {Group::extraItem, "extraItem"},
        {Group::revive, "revive"},
        {Group::score, "score"},
    });
  }
  // The group of that name (case-sensitive), or none.
  static std::optional<Group> GroupByName(std::string_view name) { return Core::EnumFromName<Group>(name); }

  // Every group starts at 0.
  StatCalculator();
  virtual ~StatCalculator() = default;

  virtual float weaponDamage() const { return 1; }
  virtual float weaponCritChance() const { return 0; }
  virtual float weaponSpeed() const { return 1; }

  float baseDamage() const;
  float Damage() const;
  float CritChance() const;
  // The interval in seconds between volleys: a larger value fires more slowly.
  float AttackFireRate() const;
  float AOE_Splash() const;
  float AOE_Radius() const { return m_SplashRadius; }
  float AccumulatePercentage(float value, Group target) const;
  float AccumulateNumber(Group target) const;

  float dmgSkillMultiplierDebuff() const { return m_dmgSkillMultiplierDebuff; }
  void SetDmgSkillMultiplierDebuff(float value) { m_dmgSkillMultiplierDebuff = value; }
  float dmgSkillMultiplier() const { return m_dmgSkillMultiplier; }
  void SetDmgSkillMultiplier(float value) { m_dmgSkillMultiplier = value; }
  float atkSpeedSkillMultiplier() const { return m_atkSpeedSkillMultiplier; }
  void SetAtkSpeedSkillMultiplier(float value) { m_atkSpeedSkillMultiplier = value; }

 protected:
  float m_dmgSkillMultiplierDebuff = 0;
  float m_dmgSkillMultiplier = 0;
  float m_atkSpeedSkillMultiplier = 0;
  float m_SplashDamagePercentage = 0;
  float m_SplashRadius = 0;
  std::map<Group, float> m_Accumulator;
};

// Built once per run from the character, its weapon level row, its equipped items and its skill.
class PlayerStatCalculator : public StatCalculator {
 public:
  // Reads the application's user record and game database.
  PlayerStatCalculator(const std::string& characterId, CharacterSkill characterSkill,
                       const WeaponsDataModel::WeaponLevel& weaponData);

  float weaponDamage() const override { return static_cast<float>(m_weaponData.damage); }
  float weaponCritChance() const override { return m_weaponData.critChance; }
  float weaponSpeed() const override { return m_weaponData.speed; }

  // The selected character's level as a share of the level table, 0 to 1 (0 without a table).
  static float PercentBasedLevel();

  // The last constructed calculator's skill, for the whole process.
  static CharacterSkill Skill() { return s_Skill; }
  float DurationBonus() const { return m_DurationBonus; }
  const std::string& CharacterID() const { return m_CharacterID; }

 private:
  void AddEquipment();
  void ApplySkill(CharacterSkill skill, float p);

  static inline CharacterSkill s_Skill = CharacterSkill::Unknown;
  float m_DurationBonus = 0;  // seconds added to the double-shot power-up
  std::string m_CharacterID;
  WeaponsDataModel::WeaponLevel m_weaponData;
};

// Built for each boss from the boss table by boss level.
class BossStatCalculator : public StatCalculator {
 public:
  static constexpr int kDefaultHealth = 950;

  explicit BossStatCalculator(int level);

  int Health() const { return BaseHealth; }
  float BossFireSpeed() const;
  // A delay between the entry's shortest and longest, both included.
  float GenerateAttackDelay() const;
  // The damage the boss takes from a hit of `damage`.
  float OnAttacked(float damage) const { return DamageDebuff * damage; }
  int Level() const { return m_Level; }
  AttackPattern attackPattern() const { return m_AttackPattern; }

  int BaseHealth = kDefaultHealth;
  float DamageDebuff = 1;  // factor on the damage the boss takes
  GameplayDataModel::BossEntity EntityInfo;

 private:
  int m_Level = 0;
  AttackPattern m_AttackPattern = AttackPattern::Simple;
};

}  // namespace Pelleron
