/*
 * Sums upgrade values per stat group and combines them with a few skill factors when a getter is
 * called, so nothing derived is stored. The formulas read the weapon through virtual getters: the
 * player's calculator supplies its weapon row there, while the boss keeps the neutral base values.
 * Constructing a player calculator first adds the equipment and then applies the skill on top.
 * When application data is absent, each step returns early and leaves the defaults in place.
 */
#include "ingame/stat_calculator.h"

#include <algorithm>

#include "app/app.h"
#include "data/game_database.h"
#include "data/items_data_model.h"
#include "data/level_data_model.h"
#include "data/stats_upgrade_data_model.h"
#include "data/user_data_model.h"
#include "utility/rng.h"

namespace Pelleron {

StatCalculator::StatCalculator() {
  // The const getters read with at(), which throws for an absent key, so each group needs its
  // entry from the start. A group left out of EnumEntries would have none.
  for (const auto& entry : EnumEntries(Group{})) m_Accumulator[entry.value] = 0;
}

float StatCalculator::baseDamage() const {
  // The flat atk_damage sum stays outside the multiplier; the skill and atk_power shares add up
  // instead of compounding. Weapon damage 10, atk_damage 5, skill 0.1 and atk_power 0.2 give 5 +
  // 10 * 1.3 = 18.
  return m_Accumulator.at(Group::atk_damage) +
         weaponDamage() * (1 + m_dmgSkillMultiplier + m_Accumulator.at(Group::atk_power));
}

// The debuff cuts the flat part as well: 18 with a debuff of 0.5 leaves 9.
float StatCalculator::Damage() const { return baseDamage() * (1 - m_dmgSkillMultiplierDebuff); }

float StatCalculator::CritChance() const { return weaponCritChance() + m_Accumulator.at(Group::crit_chance); }

float StatCalculator::AttackFireRate() const {
  return (m_Accumulator.at(Group::atk_speed) + 1 + m_atkSpeedSkillMultiplier) * weaponSpeed();
}

// Built on Damage(), so splash shrinks with the debuff too, and it is 0 until a skill sets the
// percentage.
float StatCalculator::AOE_Splash() const { return m_SplashDamagePercentage * Damage(); }

float StatCalculator::AccumulatePercentage(float value, Group target) const {
  // The sum counts as a fraction on top of the value: 100 with a sum of 0.05 gives 105, and a sum
  // of 0 leaves the value unchanged.
  return (m_Accumulator.at(target) + 1) * value;
}

float StatCalculator::AccumulateNumber(Group target) const { return m_Accumulator.at(target); }

PlayerStatCalculator::PlayerStatCalculator(const std::string& characterId, CharacterSkill characterSkill,
                                           const WeaponsDataModel::WeaponLevel& weaponData)
    : m_CharacterID(characterId), m_weaponData(weaponData) {
  s_Skill = characterSkill;
  AddEquipment();
  // The skill's strength follows the selected character's level, while AddEquipment reads the
  // slots of the character passed in.
  ApplySkill(characterSkill, PercentBasedLevel());
}

void PlayerStatCalculator::AddEquipment() {
  App* app = App::Instance();
  if (!app || !app->UserData || !app->GameDB) return;
  const UserDataModel& user = *app->UserData;
  const GameDatabase& db = *app->GameDB;
  const CharacterInfo* character = user.GetCharacter(m_CharacterID);
  if (!character || !db.itemData || !db.statsUpgradeDataModel) return;
  for (const auto& [slot, itemId] : character->slots) {
    // A slot can still name an item the user does not hold; it adds nothing.
    if (!user.HasItem(itemId)) continue;
    const std::shared_ptr<ItemData>* item = db.itemData->itemData.Find(itemId);
    if (!item || !*item) continue;
    int level = user.GetItemLevel(itemId);
    for (const std::string& upgradeId : (*item)->statUpgradeId) {
      if (upgradeId.empty()) continue;
      const std::shared_ptr<StatsUpgrade>* upgrade = db.statsUpgradeDataModel->statsUpgrade.Find(upgradeId);
      if (!upgrade || !*upgrade) continue;
      std::optional<Group> group = GroupByName((*upgrade)->group);
      const std::vector<float>& values = (*upgrade)->Values;
      if (!group || values.empty()) continue;
      // Level L reads value L - 1 (level 0 the first); a level past the values reads the last, so
      // a save ahead of its data cannot end the run.
      size_t index = static_cast<size_t>(std::max(level - 1, 0));
      // Empty lists were skipped above, so size() - 1 cannot wrap around. With five values, level
      // 3 reads index 2 and level 9 reads index 4. Upgrades of the same group add up across items.
      m_Accumulator[*group] += values[std::min(index, values.size() - 1)];
    }
  }
}

void PlayerStatCalculator::ApplySkill(CharacterSkill skill, float p) {
  switch (skill) {
    case CharacterSkill::ImprovedDualShot:
      // The debuff falls as p rises from 0 to 1: 0.5 at p = 0, 0.1 at p = 1.
      m_dmgSkillMultiplierDebuff = 0.4f - 0.4f * p + 0.1f;
      break;
    case CharacterSkill::Revival:
      m_atkSpeedSkillMultiplier = 0.5f * p;
      break;
    case CharacterSkill::ImprovedTripleShot:
      // Same slope from a higher start: 0.7 at p = 0, 0.3 at p = 1.
      m_dmgSkillMultiplierDebuff = 0.4f - 0.4f * p + 0.3f;
      break;
    case CharacterSkill::AOEDamage:
      m_SplashRadius = 1.5f;
      m_SplashDamagePercentage = 0.5f * p;
      break;
    case CharacterSkill::AllStar:
      // The gold share is fixed and joins what the equipment added; the other three bonuses scale
      // with p, so p = 0.5 gives 0.025, 0.025 and 2.5 seconds.
      m_Accumulator[Group::gold] += 0.05f;
      m_atkSpeedSkillMultiplier = 0.05f * p;
      m_dmgSkillMultiplier = 0.05f * p;
      m_DurationBonus += 5 * p;
      break;
    case CharacterSkill::Pirate:
      m_dmgSkillMultiplier = 0.7f * p;
      break;
    case CharacterSkill::FinancialWisdom:
      m_dmgSkillMultiplier = 0.1f * p;
      break;
    // These change no number here. They are listed instead of using a default, so a compiler can
    // warn when a new skill is not handled.
    case CharacterSkill::Unknown:
    case CharacterSkill::ImprovedMagnets:
    case CharacterSkill::ExtraBullet2:
      break;
  }
}

float PlayerStatCalculator::PercentBasedLevel() {
  App* app = App::Instance();
  if (!app || !app->UserData || !app->GameDB || !app->GameDB->levelData) return 0;
  const std::vector<LevelDataModel::ExpData>& table = app->GameDB->levelData->expLevel;
  if (table.empty()) return 0;  // no table: the skill's lowest values
  const UserDataModel& user = *app->UserData;
  const CharacterInfo* character = user.player.character ? user.GetCharacter(*user.player.character) : nullptr;
  int level = character ? character->level : 0;
  // Level 5 with a table of 20 rows gives 0.25; level 30 is held at 1. Without a selected
  // character the level is 0, and so is the share.
  return std::clamp(static_cast<float>(level) / static_cast<float>(table.size()), 0.0f, 1.0f);
}

BossStatCalculator::BossStatCalculator(int level) {
  App* app = App::Instance();
  const GameplayDataModel* gameplay = app && app->GameDB ? app->GameDB->gameplayData.get() : nullptr;
  if (!gameplay || gameplay->bossEntity.empty()) return;  // no table: the defaults
  const int last = static_cast<int>(gameplay->bossEntity.size()) - 1;
  // With three rows, level 7 becomes 2 and a negative level 0. The clamped level is the one
  // stored, so BossFireSpeed and Level() use it as well.
  m_Level = std::clamp(level, 0, last);
  EntityInfo = gameplay->bossEntity[static_cast<size_t>(m_Level)];
  // Turns the reduction into a factor: a dmgDebuff of 0.25 gives 0.75, so a hit of 100 costs the
  // boss 75.
  DamageDebuff = 1 - EntityInfo.dmgDebuff;
  BaseHealth = EntityInfo.health;
  m_AttackPattern = EntityInfo.attackPattern;
}

// Level 0 gives 0.53, and level 2 gives 3.06 * 0.53, about 1.62.
float BossStatCalculator::BossFireSpeed() const { return (1 + static_cast<float>(m_Level) * 1.03f) * 0.53f; }

float BossStatCalculator::GenerateAttackDelay() const {
  return Rng::Range(EntityInfo.minAttackDelay, EntityInfo.maxAttackDelay);
}

}  // namespace Pelleron
