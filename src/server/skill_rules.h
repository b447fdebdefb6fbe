#pragma once
// The rules of the skill and weapon upgrade: one level more of one skill of an owned character,
// paid in gold. The four power skills follow the skill upgrade table; any other skill of the
// character is its weapon and follows the weapon level table. The price charged is the price the
// upgrade popup shows (the entry of the current level), and a skill at its maximum is maxed.
#include <string>
#include <string_view>

#include "data/character_data_model.h"
#include "data/skill_upgrade_model.h"
#include "data/weapons_data_model.h"
#include "server/request_rules.h"
#include "utility/ordered_dictionary.h"

namespace Pelleron {

struct SkillRules {
  // The tables an upgrade rule prices against.
  struct Models {
    const WeaponsDataModel& weapons;
    const SkillUpgradeModel& skillUpgrades;
  };

  // An upgrade rule: pays the price of the next level from the record and answers the empty text,
  // or answers why not (and pays nothing).
  using UpgradeRule = std::string (*)(const Models& models, const CharacterInfo& characterInfo,
                                      const CharacterDataModel::Character& characterData, UserDataModel& user,
                                      std::string_view skillId);

  // The power skills and their rule; a skill not in it is the weapon.
  static OrderedDictionary<UpgradeRule> SetupFuncs();

  static std::string Can_UpgradeSkill(const Models& models, const CharacterInfo& characterInfo,
                                      const CharacterDataModel::Character& characterData, UserDataModel& user,
                                      std::string_view skillId);
  static std::string Can_UpgradeSkillNormal(const Models& models, const CharacterInfo& characterInfo,
                                            const CharacterDataModel::Character& characterData, UserDataModel& user,
                                            std::string_view skillId);

  static RuleOutcome UpgradeSkill(const CharacterDataModel& characters, const Models& models,
                                  const OrderedDictionary<UpgradeRule>& setupFuncs, const UserLookup& findUser,
                                  std::string_view characterId, std::string_view skillId);
};

}  // namespace Pelleron
