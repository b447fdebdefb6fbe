/*
 * Claims the rewards of a bought pack: the product id travels as a BSON document behind the user
 * id and is checked here before the pack rule runs.
 */
#include "server/iap_server.h"

#include "server/request_answer.h"
#include "server/request_payload.h"
#include "server/reward_rules.h"
#include "utility/project_utility.h"

namespace Pelleron {

void IAPServer::ClaimPack(const std::string& productId, const std::string& userId, RewardCallback callback) {
  auto* server = Rules::Begin<IAPServer>("IAPServer.ClaimPack", callback);
  if (!server) return;
  // Without a user id nothing is asked; the caller hears a refusal with no rewards through
  // CompleteRequest.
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
  Rules::Serve(
      "IAPServer.ClaimPack", callback, Rules::Rewards::Listed, [&](SavedUser& user) -> std::optional<RuleOutcome> {
        PayloadReader in(raw);
        const std::string userId = in.Text();
        const Bytes bson = in.Rest();
        // A payload that cannot be split, or has no bytes after the user id, gives no outcome at
        // all, which is kept distinct from a refusal.
        if (!in.ok() || bson.empty()) return std::nullopt;
        // Bytes that are no document throw (a refusal); a document without a product id is refused.
        const Json pack = ProjectUtility::ReadBsonDocument(bson.data(), bson.size());
        auto productId = pack.find("productId");
        if (productId == pack.end() || !productId->is_string()) return RuleOutcome::Refused("no product id");
        return IAPRules::ClaimPack(GetModel<VaultDataModel>(), GetModel<RewardDataModel>(), user.Lookup(userId),
                                   productId->get<std::string>(), Rules::ApplierOf(*this));
      });
}

}  // namespace Pelleron
