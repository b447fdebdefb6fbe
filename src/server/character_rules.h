#pragma once
// The rules of the character requests: unlock a character with pearls, choose the character and
// its skin, buy a skin with pearls. Each check in the order the requests make them; the first that
// fails refuses and nothing is written.
#include <string_view>

#include "data/character_data_model.h"
#include "data/skins_data_model.h"
#include "server/request_rules.h"

namespace Pelleron {

struct CharacterRules {
  // A newly unlocked character: level 0, no skin, no slots, and its skills in this order: the
  // weapon (keyed by the weapon's id), "doubleUp", "dualShot", "hyper", "magnetUp", all at 0.
  static CharacterInfo NewCharacter(const CharacterDataModel::Character& data);

  static RuleOutcome Unlock(const CharacterDataModel& characters, const UserLookup& findUser,
                            std::string_view characterId);
  // An empty skin id wears the default skin.
  static RuleOutcome Change(const CharacterDataModel& characters, const SkinsDataModel& skins,
                            const UserLookup& findUser, std::string_view characterId, std::string_view skinId);
  static RuleOutcome BuySkin(const CharacterDataModel& characters, const SkinsDataModel& skins,
                             const UserLookup& findUser, std::string_view characterId, std::string_view skinId);
};

}  // namespace Pelleron
