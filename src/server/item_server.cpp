#include "server/item_server.h"

#include "server/item_rules.h"
#include "server/request_answer.h"
#include "server/request_payload.h"

namespace Pelleron {

void ItemServer::Equip(const std::string& itemId, const std::string& characterId, RequestCallback callback) {
  if (auto* server = Rules::Begin<ItemServer>("ItemServer.Equip", callback)) {
    server->Internal_Equip(RequestPayload::ItemEquip(ClientUserId(), itemId, characterId),
                           server->Posted(std::move(callback)));
  }
}

void ItemServer::Unequip(const std::string& itemId, const std::string& characterId, RequestCallback callback) {
  if (auto* server = Rules::Begin<ItemServer>("ItemServer.Unequip", callback)) {
    server->Internal_Unequip(RequestPayload::ItemUnequip(ClientUserId(), itemId, characterId),
                             server->Posted(std::move(callback)));
  }
}

void ItemServer::Internal_Equip(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("ItemServer.Equip", callback, [&](const ReplyCallback& reply) {
    auto in = Rules::ReadTexts(raw, 3);  // user id, item id, character id
    if (!in) return ERROR_RETURN("damaged payload", reply);
    const std::string& userId = (*in)[0];
    Rules::Answer(ItemRules::Equip(
                      GetModel<ItemsDataModel>(), [&] { return FindUser(userId); }, (*in)[1], (*in)[2]),
                  reply, false);
  });
}

void ItemServer::Internal_Unequip(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("ItemServer.Unequip", callback, [&](const ReplyCallback& reply) {
    auto in = Rules::ReadTexts(raw, 3);  // user id, item id, character id
    if (!in) return ERROR_RETURN("damaged payload", reply);
    const std::string& userId = (*in)[0];
    Rules::Answer(ItemRules::Unequip(
                      GetModel<ItemsDataModel>(), [&] { return FindUser(userId); }, (*in)[1], (*in)[2]),
                  reply, false);
  });
}

}  // namespace Pelleron
