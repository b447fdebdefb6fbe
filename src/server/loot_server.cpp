#include "server/loot_server.h"

#include "server/item_rules.h"
#include "server/request_answer.h"
#include "server/request_payload.h"

namespace Pelleron {

void LootServer::Collect(const std::string& key, RewardCallback callback) {
  LootServer* server = ForRequest("LootServer.Collect");
  if (!server) {
    if (callback) callback(false, {});
    return;
  }
  server->StartRequest();
  server->Internal_CollectLoot(RequestPayload::LootCollect(ClientUserId(), key),
                               server->PostedWithRewards(std::move(callback)));
}

void LootServer::Internal_CollectLoot(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("LootServer.Collect", callback, [&](const ReplyCallback& reply) {
    PayloadReader in(raw);
    const std::string userId = in.Text();
    const std::string key = in.Text();
    if (!in.ok()) return ERROR_RETURN("damaged payload", reply);
    Rules::Answer(LootRules::Collect(
                      GetModel<LootDataModel>(), [&] { return FindUser(userId); }, key, Rules::ApplierOf(*this)),
                  reply, true);
  });
}

}  // namespace Pelleron
