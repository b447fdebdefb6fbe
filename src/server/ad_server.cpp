/*
 * Turns the claim for a watched advert into a raw request payload and answers it by running the ad
 * rule over the user's record and the game data.
 */
#include "server/ad_server.h"

#include "server/request_answer.h"
#include "server/request_payload.h"
#include "server/reward_rules.h"
#include "utility/epoch.h"

namespace Pelleron {

void AdServer::ClaimReward(const std::string& key, const std::string& userId, RewardCallback callback) {
  auto* server = Rules::Begin<AdServer>("AdServer.ClaimReward", callback);
  if (!server) return;
  if (key.empty() || userId.empty()) {
    server->CompleteRequest([callback] {
      if (callback) callback(false, {});
    });
    return;
  }
  // The payload puts the user id first, the reverse of this method's parameter order;
  // Interal_ClaimReward relies on that when it takes in[1] as the advert key.
  server->Interal_ClaimReward(RequestPayload::AdClaimReward(userId, key),
                              server->PostedWithRewards(std::move(callback)));
}

void AdServer::Interal_ClaimReward(const Bytes& raw, const ReplyCallback& callback) {
  // The payload: user id, advert key.
  Rules::ServeTexts("AdServer.ClaimReward", raw, 2, callback, Rules::Rewards::Listed,
                    [&](const std::vector<std::string>& in, const UserLookup& findUser) {
                      return AdRules::ClaimReward(GetModel<AdsDataModel>(), GetModel<RewardDataModel>(), findUser,
                                                  in[1], Epoch::Now(), Rules::ApplierOf(*this));
                    });
}

}  // namespace Pelleron
