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
  Guarded("LootServer.Collect", callback, [&](const ReplyCallback& reply) {
    auto in = Rules::ReadTexts(raw, 2);  // user id, chest key
    if (!in) return ERROR_RETURN("damaged payload", reply);
    const std::string& userId = (*in)[0];
    Rules::Answer(LootRules::Collect(
                      GetModel<LootDataModel>(), [&] { return FindUser(userId); }, (*in)[1], Rules::ApplierOf(*this)),
                  reply, true);
  });
}

}  // namespace Pelleron
