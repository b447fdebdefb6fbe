/*
 * Takes a chest request from the client call to LootRules::Collect. The entry packs the user id
 * and the chest key, and the server half reads them back and answers with the patch and the reward
 * list.
 */
#include "server/loot_server.h"

#include "server/item_rules.h"
#include "server/request_answer.h"
#include "server/request_payload.h"

namespace Pelleron {

void LootServer::Collect(const std::string& key, RewardCallback callback) {
  if (auto* server = Rules::Begin<LootServer>("LootServer.Collect", callback)) {
    server->Internal_CollectLoot(RequestPayload::LootCollect(ClientUserId(), key),
                                 server->PostedWithRewards(std::move(callback)));
  }
}

void LootServer::Internal_CollectLoot(const Bytes& raw, const ReplyCallback& callback) {
  // The payload: user id, chest key.
  Rules::ServeTexts("LootServer.Collect", raw, 2, callback, Rules::Rewards::Listed,
                    [&](const std::vector<std::string>& in, const UserLookup& findUser) {
                      // The rules grant through this server's own ApplyReward. No gold draw is
                      // passed, so the default LootRules::ReplacementGold is used.
                      return LootRules::Collect(GetModel<LootDataModel>(), findUser, in[1], Rules::ApplierOf(*this));
                    });
}

}  // namespace Pelleron
