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
  server->Interal_ClaimReward(RequestPayload::AdClaimReward(userId, key),
                              server->PostedWithRewards(std::move(callback)));
}

void AdServer::Interal_ClaimReward(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("AdServer.ClaimReward", callback, [&](const ReplyCallback& reply) {
    auto in = Rules::ReadTexts(raw, 2);  // user id, advert key
    if (!in) return ERROR_RETURN("damaged payload", reply);
    const std::string& userId = (*in)[0];
    Rules::Answer(AdRules::ClaimReward(
                      GetModel<AdsDataModel>(), GetModel<RewardDataModel>(), [&] { return FindUser(userId); }, (*in)[1],
                      Epoch::Now(), Rules::ApplierOf(*this)),
                  reply, true);
  });
}

}  // namespace Pelleron
