#pragma once
// The rules of a run's end: the run record turned into the player's rewards. The gold collected,
// the selected character's experience with the level-ups and level rewards it earns, and one more
// counted run.
#include <optional>
#include <string_view>

#include "data/character_data_model.h"
#include "data/game_session.h"
#include "data/level_data_model.h"
#include "server/request_rules.h"

namespace Pelleron {

struct SessionRules {
  // "bank_gold" with `amount`; nothing for an amount of 0 or less.
  static bool RewardGold(int amount, UserDataModel& runtimeUser, Json& setUser, Core::PairIntList& rewardItems,
                         const RewardApplier& apply);

  // The run's kill experience added to the selected character's points, and the level loop: while
  // the points reach the experience the character's row needs for its rarity (a row needing 0 or
  // less stops it), the row's level reward is paid, the points drop by the need and the level goes
  // up. A character on the last row gains nothing; experience past the last row is lost.
  //
  // A level reward that cannot be paid ends the loop there, and the level and points reached before
  // that row still go into the patch, so the rows already paid are not paid again by the next run.
  // The answer is then false, as it is when the character is unknown or not owned (nothing written).
  static bool RewardCharacterExp(const CharacterDataModel& characters, const LevelDataModel& levels,
                                 const GameSession& session, UserDataModel& runtimeUser, Json& setUser,
                                 Core::PairIntList& rewardItems, const RewardApplier& apply);

  // One more counted run.
  static bool RewardSession(const GameSession& session, UserDataModel& runtimeUser, Json& setUser);

  // The checks and steps of a run's end, on a deep copy of the record. `session` is none when the
  // payload's run record could not be read.
  static RuleOutcome EndSession(const CharacterDataModel& characters, const LevelDataModel& levels,
                                const UserLookup& findUser, std::string_view userId,
                                const std::optional<GameSession>& session, const RewardApplier& apply);
};

}  // namespace Pelleron
