#include "server/iap_server.h"

#include "server/request_answer.h"
#include "server/request_payload.h"
#include "server/reward_rules.h"
#include "utility/project_utility.h"

namespace Pelleron {

void IAPServer::ClaimPack(const std::string& productId, const std::string& userId, RewardCallback callback) {
  auto* server = Rules::Begin<IAPServer>("IAPServer.ClaimPack", callback);
  if (!server) return;
  if (userId.empty()) {
    server->CompleteRequest([callback] {
      if (callback) callback(false, {});
    });
    return;
  }
  server->Internal_ClaimPack(RequestPayload::IAPClaimPack(userId, productId),
                             server->PostedWithRewards(std::move(callback)));
}

void IAPServer::Internal_ClaimPack(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("IAPServer.ClaimPack", callback, [&](const ReplyCallback& reply) {
    PayloadReader in(raw);
    const std::string userId = in.Text();
    const Bytes bson = in.Rest();
    if (!in.ok() || bson.empty()) return ERROR_RETURN("damaged payload", reply);
    // Bytes that are no document throw (a refusal); a document without a product id is refused.
    const Json pack = ProjectUtility::ReadBsonDocument(bson.data(), bson.size());
    auto productId = pack.find("productId");
    if (productId == pack.end() || !productId->is_string()) return ERROR_RETURN("no product id", reply);
    Rules::Answer(IAPRules::ClaimPack(
                      GetModel<VaultDataModel>(), GetModel<RewardDataModel>(), [&] { return FindUser(userId); },
                      productId->get<std::string>(), Rules::ApplierOf(*this)),
                  reply, true);
  });
}

}  // namespace Pelleron
