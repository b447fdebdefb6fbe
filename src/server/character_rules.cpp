/*
 * Decides the three character requests against the game data and the user's record, and writes the
 * result as a patch. Each rule first looks the ids up in the game data, then fetches the user's
 * record through Rules, then checks what that user owns, and adds its entries to outcome.patch
 * once nothing can refuse any more. Where a patch entry is built from the working record, the
 * record has to be changed before the matching Patch call.
 */
#include "server/character_rules.h"

namespace Pelleron {

namespace {

const CharacterDataModel::Character* FindCharacter(const CharacterDataModel& characters, std::string_view id) {
  // Find gives a pointer to a stored pointer, so an id can be present and still have no record;
  // both cases come back as null.
  const auto* record = characters.characterData.Find(id);
  return record && *record ? record->get() : nullptr;
}

const SkinsDataModel::Skin* FindSkin(const SkinsDataModel& skins, std::string_view id) {
  const auto* record = skins.skinData.Find(id);
  return record && *record ? record->get() : nullptr;
}

}  // namespace

// Dereferences the weapon unchecked, so the caller must have ruled out a missing one, as Unlock
// does before it gets here.
CharacterInfo CharacterRules::NewCharacter(const CharacterDataModel::Character& data) {
  CharacterInfo character;
  character.AddSkill(data.weapon->ID, 0);
  for (const char* skill : {"doubleUp", "dualShot", "hyper", "magnetUp"}) character.AddSkill(skill, 0);
  return character;
}

RuleOutcome CharacterRules::Unlock(const CharacterDataModel& characters, const UserLookup& findUser,
                                   std::string_view characterId) {
  const auto* data = FindCharacter(characters, characterId);
  if (!data) return RuleOutcome::Refused("no such character");
  if (!data->enabled) return RuleOutcome::Refused("the character is not enabled");
  // Its weapon's id keys its weapon skill; a character without one cannot be played.
  if (!data->weapon || data->weapon->ID.empty()) return RuleOutcome::Refused("the character has no weapon");

  RuleOutcome outcome = Rules::WithRecord(findUser);
  if (!outcome.done()) return outcome;
  UserDataModel& user = *outcome.record;
  if (user.GetCharacter(characterId)) return RuleOutcome::Refused("the character is owned already");
  // Paying comes after every other check, so a refusal by one of them costs nothing; PatchBalance
  // is then given the same record, after the payment.
  if (!Rules::Pay(user, Currency::Pearls, data->unlockCost)) return RuleOutcome::Refused("the price cannot be paid");

  Rules::PatchCharacter(outcome.patch, characterId, NewCharacter(*data));
  Rules::PatchBalance(outcome.patch, user, Currency::Pearls);
  return outcome;
}

RuleOutcome CharacterRules::Change(const CharacterDataModel& characters, const SkinsDataModel& skins,
                                   const UserLookup& findUser, std::string_view characterId, std::string_view skinId) {
  if (!FindCharacter(characters, characterId)) return RuleOutcome::Refused("no such character");
  if (!skinId.empty() && !FindSkin(skins, skinId)) return RuleOutcome::Refused("no such skin");

  RuleOutcome outcome = Rules::WithCharacter(findUser, characterId);
  if (!outcome.done()) return outcome;
  UserDataModel& user = *outcome.record;
  CharacterInfo* character = user.GetCharacter(characterId);
  // Any owned skin will do: the skin's character is not compared.
  if (!skinId.empty() && !user.HasSkin(skinId)) return RuleOutcome::Refused("the skin is not owned");

  // An empty id is stored as it is and so clears a skin worn before; the patch below is built from
  // this changed character.
  character->skin = std::string(skinId);
  outcome.patch["player"] = Json{{"character", characterId}};
  Rules::PatchCharacter(outcome.patch, characterId, *character);
  return outcome;
}

RuleOutcome CharacterRules::BuySkin(const CharacterDataModel& characters, const SkinsDataModel& skins,
                                    const UserLookup& findUser, std::string_view characterId, std::string_view skinId) {
  if (!FindCharacter(characters, characterId)) return RuleOutcome::Refused("no such character");
  const auto* skin = skinId.empty() ? nullptr : FindSkin(skins, skinId);
  if (!skin) return RuleOutcome::Refused("no such skin");

  RuleOutcome outcome = Rules::WithRecord(findUser);
  if (!outcome.done()) return outcome;
  UserDataModel& user = *outcome.record;
  if (!user.GetCharacter(characterId)) return RuleOutcome::Refused("the character is not owned");
  if (user.HasSkin(skinId)) return RuleOutcome::Refused("the skin is owned already");
  // The skin must name this very character: a skin without a character is refused with the same
  // answer as one made for another.
  if (!skin->character || skin->character->ID != characterId) {
    return RuleOutcome::Refused("the skin belongs to another character");
  }
  if (!Rules::Pay(user, Currency::Pearls, skin->unlockCost)) return RuleOutcome::Refused("the price cannot be paid");

  Rules::PatchBalance(outcome.patch, user, Currency::Pearls);
  outcome.patch["skins"] = Json{{skin->ID, 0}};
  return outcome;
}

}  // namespace Pelleron
