/*
 * Decides whether a skill can go up one level, takes the gold and writes the result into a patch.
 * UpgradeSkill finds the character, picks a rule by skill id from the table built by SetupFuncs,
 * and falls back to the weapon rule. A rule answers an empty text once it has paid, and the level
 * is raised and the patch written after that.
 */
#include "server/skill_rules.h"

namespace Pelleron {

OrderedDictionary<SkillRules::UpgradeRule> SkillRules::SetupFuncs() {
  OrderedDictionary<UpgradeRule> funcs;
  for (const char* skill : {"doubleUp", "dualShot", "hyper", "magnetUp"}) funcs.Add(skill, &Can_UpgradeSkillNormal);
  return funcs;
}

std::string SkillRules::Can_UpgradeSkill(const Models& models, const CharacterInfo& characterInfo,
                                         const CharacterDataModel::Character& characterData, UserDataModel& user,
                                         std::string_view skillId) {
  if (!characterData.weapon) return "the character has no weapon";
  const int level = characterInfo.SkillLevel(skillId);
  if (level < 0) return "the weapon level is below 0";
  if (level >= characterData.weapon->maxLevel) return "the weapon is maxed";
  // The current level is the index of the price: going from level 2 to 3 costs row 2. The table
  // may be shorter than the weapon's maximum, so its size is checked as well.
  if (static_cast<size_t>(level) >= models.weapons.weaponLevel.size()) return "no weapon level row";
  // Payment comes last because it changes the record; the refusals above leave the gold alone.
  if (!Rules::Pay(user, Currency::Gold, models.weapons.weaponLevel[static_cast<size_t>(level)].cost)) {
    return "the price cannot be paid";
  }
  return "";
}

std::string SkillRules::Can_UpgradeSkillNormal(const Models& models, const CharacterInfo& characterInfo,
                                               const CharacterDataModel::Character& /*characterData*/,
                                               UserDataModel& user, std::string_view skillId) {
  const auto* found = models.skillUpgrades.skillUpgradeData.Find(skillId);
  if (!found || !*found) return "no upgrade table for the skill";
  const SkillUpgradeModel::SkillUpgrade& upgrade = **found;
  const int level = characterInfo.SkillLevel(skillId);
  if (level < 0) return "the skill level is below 0";
  // With a maximum of 5, level 4 passes (5 > 5 is false) and level 5 is refused.
  if (level + 1 > upgrade.maxLevel) return "the skill is maxed";
  if (static_cast<size_t>(level) >= upgrade.costs.size()) return "no price for the level";
  if (!Rules::Pay(user, Currency::Gold, upgrade.costs[static_cast<size_t>(level)])) return "the price cannot be paid";
  return "";
}

RuleOutcome SkillRules::UpgradeSkill(const CharacterDataModel& characters, const Models& models,
                                     const OrderedDictionary<UpgradeRule>& setupFuncs, const UserLookup& findUser,
                                     std::string_view characterId, std::string_view skillId) {
  const auto* data = characters.characterData.Find(characterId);
  if (!data || !*data) return RuleOutcome::Refused("no such character");

  RuleOutcome outcome = Rules::WithCharacter(findUser, characterId);
  if (!outcome.done()) return outcome;
  UserDataModel& user = *outcome.record;
  // Not tested for null: this relies on WithCharacter having refused a record that lacks the
  // character.
  CharacterInfo* character = user.GetCharacter(characterId);
  if (skillId.empty() || !character->HasSkill(skillId)) return RuleOutcome::Refused("the character lacks the skill");

  const UpgradeRule* rule = setupFuncs.Find(skillId);
  // "hyper" is in the table and gets its own rule; an id that is not there is priced as the
  // weapon. HasSkill above has already turned away ids the character does not have.
  std::string error = (rule ? *rule : &Can_UpgradeSkill)(models, *character, **data, user, skillId);
  if (!error.empty()) return RuleOutcome::Refused(std::move(error));

  character->UpgradeSkill(skillId);
  // Both patches read the changed record, so they must follow the payment and the level change.
  Rules::PatchCharacter(outcome.patch, characterId, *character);
  Rules::PatchBalance(outcome.patch, user, Currency::Gold);
  return outcome;
}

}  // namespace Pelleron
