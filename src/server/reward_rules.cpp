/*
 * Decides the four requests that end in rewards. Each checks its data first, then reads the
 * record, and grants into a deep clone while the patch and the reward list collect what is to be
 * saved and shown. The record in the outcome therefore stays as it was read. Any failure returns a
 * new refused outcome, which discards the clone and the partly filled patch together.
 */
#include "server/reward_rules.h"

#include <algorithm>

#include "data/value_types.h"
#include "utility/project_utility.h"

namespace Pelleron {

RuleOutcome GashaRules::Roll(const GashaDataModel& gasha, const UserLookup& findUser, std::string_view typeText,
                             const Draws& roll) {
  // Only the two known texts get past this line, so FromString is not asked about any other.
  if (typeText != "standard" && typeText != "premium") return RuleOutcome::Refused("no such gasha type");
  const GashaType& type = GashaType::FromString(typeText);
  const GashaDataModel::GashaInfo* info = gasha.gashaType.Find(typeText);
  if (!info) return RuleOutcome::Refused("no gasha data for the type");

  RuleOutcome outcome = Rules::WithRecord(findUser);
  if (!outcome.done()) return outcome;
  UserDataModel runtimeUser = ProjectUtility::DeepClone(*outcome.record);
  // Pay refuses amounts of 0 or less, so a type whose cost is 0 cannot be rolled.
  if (!Rules::Pay(runtimeUser, Currency::Pearls, info->cost)) return RuleOutcome::Refused("the price cannot be paid");
  // With 100 pearls and a cost of 30, the patch holds a balance of 70 before the draws begin.
  // Patching after the draws would rewrite the balance they had left there.
  Rules::PatchBalance(outcome.patch, runtimeUser, Currency::Pearls);
  if (!roll(type, runtimeUser, outcome.patch, outcome.rewardItems)) {
    return RuleOutcome::Refused("the draws cannot be granted");
  }
  return outcome;
}

RuleOutcome AdRules::ClaimReward(const AdsDataModel& ads, const RewardDataModel& rewards, const UserLookup& findUser,
                                 std::string_view key, int64_t now, const RewardApplier& apply) {
  const AdsDataModel::RewardData* rule = ads.rewardData.Find(key);
  if (!rule) return RuleOutcome::Refused("no such advert key");
  if (rule->feature != "claimable") return RuleOutcome::Refused("the advert's reward is not claimable");
  if (!rewards.rewards.ContainsKey(rule->rewardType)) return RuleOutcome::Refused("no such reward");

  RuleOutcome outcome = Rules::WithRecord(findUser);
  if (!outcome.done()) return outcome;
  const UserDataModel::Ads* saved = outcome.record->ads.Find(key);
  // Works on a copy, or on a fresh window for a key without a saved one. The same copy is checked
  // by ValidateVideo and patched at the end.
  UserDataModel::Ads window = saved ? *saved : UserDataModel::Ads{};
  if (!AdsDataModel::ValidateVideo(*rule, key, window, now)) return RuleOutcome::Refused("the window is full");

  UserDataModel runtimeUser = ProjectUtility::DeepClone(*outcome.record);
  if (!apply(rule->rewardType, rule->amount, runtimeUser, outcome.patch, outcome.rewardItems)) {
    return RuleOutcome::Refused("the reward cannot be granted");
  }
  // Written only once the reward is granted, so a refused claim leaves the saved window as it was.
  outcome.patch["ads"] = Json{{std::string(key), Rules::PartJson(window)}};
  return outcome;
}

RuleOutcome OnChainRules::Collect(const OnChainDataModel& onChain, const UserLookup& findUser, std::string_view userId,
                                  const std::vector<std::string>& keys, const RewardApplier& apply) {
  std::vector<std::string> kept;
  for (const auto& key : keys) {
    // Keeps the first occurrence of each known key. For a, x, b, a with x unknown, `kept` is a, b,
    // and the loop below grants b, then a.
    if (onChain.achievements.ContainsKey(key) && std::find(kept.begin(), kept.end(), key) == kept.end()) {
      kept.push_back(key);
    }
  }
  if (kept.empty() || userId.empty()) return RuleOutcome::Refused("no achievement to collect");

  RuleOutcome outcome = Rules::WithRecord(findUser);
  if (!outcome.done()) return outcome;
  UserDataModel runtimeUser = ProjectUtility::DeepClone(*outcome.record);
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    // Rewards granted in earlier rounds are dropped along with the outcome, so a claimed key found
    // last still cancels everything.
    if (runtimeUser.HasAchievement(*it)) return RuleOutcome::Refused("an achievement is claimed already");
    const OnChainDataModel::Achievement& achievement = onChain.achievements.at(*it);
    if (!achievement.reward ||
        !apply(achievement.reward->ID, achievement.amount, runtimeUser, outcome.patch, outcome.rewardItems)) {
      return RuleOutcome::Refused("an achievement's reward cannot be granted");
    }
  }
  Json claimed = Json::object();
  // Marks every kept key as claimed; this is reached only when all their rewards were granted.
  for (const auto& key : kept) claimed[key] = 0;
  outcome.patch["achievements"] = std::move(claimed);
  return outcome;
}

RuleOutcome IAPRules::ClaimPack(const VaultDataModel& vault, const RewardDataModel& rewards, const UserLookup& findUser,
                                std::string_view productId, const RewardApplier& apply) {
  const VaultDataModel::StoreItem* pack = vault.iaps.Find(productId);
  if (!pack) return RuleOutcome::Refused("no such store pack");
  if (!rewards.rewards.ContainsKey(pack->reward)) return RuleOutcome::Refused("no such reward");

  RuleOutcome outcome = Rules::WithRecord(findUser);
  if (!outcome.done()) return outcome;
  UserDataModel runtimeUser = ProjectUtility::DeepClone(*outcome.record);
  if (!apply(pack->reward, pack->amount, runtimeUser, outcome.patch, outcome.rewardItems)) {
    return RuleOutcome::Refused("the pack's reward cannot be granted");
  }
  // The patch carries the new total rather than an increment: a record with 4 purchases gets 5.
  outcome.patch["stats"] = Json{{"numIAPPurchases", outcome.record->stats.numIAPPurchases + 1}};
  return outcome;
}

}  // namespace Pelleron
