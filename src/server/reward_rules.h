#pragma once
// The rules of the requests that sell or hand out rewards: the gasha, a watched rewarded advert,
// the achievements of the player's outside account, a store pack.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ads_data_model.h"
#include "data/gasha_data_model.h"
#include "data/on_chain_data_model.h"
#include "data/reward_data_model.h"
#include "data/vault_data_model.h"
#include "server/request_rules.h"

namespace Pelleron {

struct GashaRules {
  // One paid gasha request's draws (GashaServer.GashaRoll) on the working record, the patch and the
  // list; false when the draws cannot all be granted, a table that yields nothing included.
  using Draws =
      std::function<bool(const GashaType& type, UserDataModel& userData, Json& set, Core::PairIntList& rewardItems)>;

  // The price is taken in pearls (whatever the cost type shows) and written into the patch before
  // the draws, so pearls drawn add to the balance after the price. A draw that fails refuses the
  // whole request: no pearls are taken.
  static RuleOutcome Roll(const GashaDataModel& gasha, const UserLookup& findUser, std::string_view typeText,
                          const Draws& roll);
};

struct AdRules {
  // A watched advert's reward, limited per advert key to `dailyMax` claims in a window of the key's
  // `resetTime` seconds. `now` is the Unix time of the claim.
  static RuleOutcome ClaimReward(const AdsDataModel& ads, const RewardDataModel& rewards, const UserLookup& findUser,
                                 std::string_view key, int64_t now, const RewardApplier& apply);
};

struct OnChainRules {
  // The rewards of the achievements among `keys` (others are dropped, a repeated key counts once),
  // granted from the last key to the first; all or nothing: one achievement claimed before refuses
  // the whole request.
  static RuleOutcome Collect(const OnChainDataModel& onChain, const UserLookup& findUser, std::string_view userId,
                             const std::vector<std::string>& keys, const RewardApplier& apply);
};

struct IAPRules {
  // The reward of a store pack, and one more counted purchase. No store is connected: the pack is
  // granted on the request alone.
  static RuleOutcome ClaimPack(const VaultDataModel& vault, const RewardDataModel& rewards, const UserLookup& findUser,
                               std::string_view productId, const RewardApplier& apply);
};

}  // namespace Pelleron
