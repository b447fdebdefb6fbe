/*
 * Turns a finished run into a patch for the player's record and a list of reward items. EndSession
 * refuses bad input, looks the record up, then passes a deep copy, the patch and the item list
 * through gold, experience and run count in turn. Gold and level rewards go through the caller's
 * RewardApplier, while level, points and run count are written straight into the patch.
 */
#include "server/session_rules.h"

#include <cstdint>
#include <limits>

#include "utility/project_utility.h"

namespace Pelleron {

bool SessionRules::RewardGold(int amount, UserDataModel& runtimeUser, Json& setUser, Core::PairIntList& rewardItems,
                              const RewardApplier& apply) {
  if (amount <= 0) return false;
  return apply(Currency::Gold.ToReward(), amount, runtimeUser, setUser, rewardItems);
}

bool SessionRules::RewardCharacterExp(const CharacterDataModel& characters, const LevelDataModel& levels,
                                      const GameSession& session, UserDataModel& runtimeUser, Json& setUser,
                                      Core::PairIntList& rewardItems, const RewardApplier& apply) {
  const std::string characterId = runtimeUser.player.character.value_or("");
  const auto* data = characters.characterData.Find(characterId);
  const CharacterInfo* owned = runtimeUser.GetCharacter(characterId);
  if (!data || !*data || !owned) return false;

  const auto rows = static_cast<int64_t>(levels.expLevel.size());
  int64_t level = owned->level;
  if (level >= rows) return false;
  // Added in 64 bits and then held to the range of int, so a sum too large for the record is
  // refused before anything is written.
  int64_t points = static_cast<int64_t>(owned->points) + session.killExp;
  if (points > std::numeric_limits<int>::max() || points < std::numeric_limits<int>::min()) return false;

  auto patchProgress = [&] {
    Json& patched = setUser["characters"];
    if (!patched.is_object()) patched = Json::object();
    patched[characterId] = Json{{"level", level}, {"points", points}};
  };

  // Below 1 point no level can be earned, and a run without experience leaves the patch untouched.
  // With points left over the loop runs even for a run worth 0, so a row whose reward failed
  // earlier is tried again.
  if (points < 1) {
    if (session.killExp == 0) return true;
  } else {
    const Rarity& rarity = (*data)->rarity;
    for (bool raised = true; raised;) {
      raised = false;
      // The level indexes the rows from 0. With two rows needing 100 and 200, level 0 with 350
      // points becomes level 1 with 250, then level 2 with 50; that is past the table, so the 50
      // become 0.
      if (level >= rows) {
        points = 0;
        break;
      }
      const LevelDataModel::ExpData& row = levels.expLevel[static_cast<size_t>(level)];
      const int need = row.Exp(rarity);
      if (points < need || need <= 0) break;
      if (!row.reward || !apply(row.reward->ID, row.amount, runtimeUser, setUser, rewardItems)) {
        patchProgress();
        return false;
      }
      points -= need;
      level += 1;
      raised = true;
    }
  }
  patchProgress();
  return true;
}

bool SessionRules::RewardSession(const GameSession& /*session*/, UserDataModel& runtimeUser, Json& setUser) {
  Json& stats = setUser["stats"];
  if (!stats.is_object()) stats = Json::object();
  stats["numOfSessions"] = runtimeUser.stats.numOfSessions + 1;
  return true;
}

RuleOutcome SessionRules::EndSession(const CharacterDataModel& characters, const LevelDataModel& levels,
                                     const UserLookup& findUser, std::string_view userId,
                                     const std::optional<GameSession>& session, const RewardApplier& apply) {
  if (userId.empty()) return RuleOutcome::Refused("no user id");
  if (!session) return RuleOutcome::Refused("the run record cannot be read");
  // A client that sends a negative amount must not take gold or experience away.
  if (session->gold < 0 || session->killExp < 0) return RuleOutcome::Refused("a negative gold or experience");

  RuleOutcome outcome = Rules::WithRecord(findUser);
  if (!outcome.done()) return outcome;
  UserDataModel runtimeUser = ProjectUtility::DeepClone(*outcome.record);

  // The answers of the three steps are not looked at: when a level reward fails, the gold and the
  // counted run still stay in the outcome.
  if (session->gold > 0) RewardGold(session->gold, runtimeUser, outcome.patch, outcome.rewardItems, apply);
  RewardCharacterExp(characters, levels, *session, runtimeUser, outcome.patch, outcome.rewardItems, apply);
  RewardSession(*session, runtimeUser, outcome.patch);
  return outcome;
}

}  // namespace Pelleron
