#include "server/ad_server.h"

#include "app/utility/epoch.h"
#include "server/request_answer.h"
#include "server/request_payload.h"
#include "server/reward_rules.h"

namespace Pelleron {

void AdServer::ClaimReward(const std::string& key, const std::string& userId, RewardCallback callback) {
  AdServer* server = ForRequest("AdServer.ClaimReward");
  if (!server) {
    if (callback) callback(false, {});
    return;
  }
  server->StartRequest();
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
    PayloadReader in(raw);
    const std::string userId = in.Text();
    const std::string key = in.Text();
    if (!in.ok()) return ERROR_RETURN("damaged payload", reply);
    Rules::Answer(AdRules::ClaimReward(
                      GetModel<AdsDataModel>(), GetModel<RewardDataModel>(), [&] { return FindUser(userId); }, key,
                      Epoch::UnixSeconds(), Rules::ApplierOf(*this)),
                  reply, true);
  });
}

}  // namespace Pelleron
