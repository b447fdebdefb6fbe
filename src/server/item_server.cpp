#include "server/item_server.h"

#include "server/item_rules.h"
#include "server/request_answer.h"
#include "server/request_payload.h"

namespace Pelleron {

void ItemServer::Equip(const std::string& itemId, const std::string& characterId, RequestCallback callback) {
  ItemServer* server = ForRequest("ItemServer.Equip");
  if (!server) {
    if (callback) callback(false);
    return;
  }
  server->StartRequest();
  server->Internal_Equip(RequestPayload::ItemEquip(ClientUserId(), itemId, characterId),
                         server->Posted(std::move(callback)));
}

void ItemServer::Unequip(const std::string& itemId, const std::string& characterId, RequestCallback callback) {
  ItemServer* server = ForRequest("ItemServer.Unequip");
  if (!server) {
    if (callback) callback(false);
    return;
  }
  server->StartRequest();
  server->Internal_Unequip(RequestPayload::ItemUnequip(ClientUserId(), itemId, characterId),
                           server->Posted(std::move(callback)));
}

void ItemServer::Internal_Equip(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("ItemServer.Equip", callback, [&](const ReplyCallback& reply) {
    PayloadReader in(raw);
    const std::string userId = in.Text();
    const std::string itemId = in.Text();
    const std::string characterId = in.Text();
    if (!in.ok()) return ERROR_RETURN("damaged payload", reply);
    Rules::Answer(ItemRules::Equip(
                      GetModel<ItemsDataModel>(), [&] { return FindUser(userId); }, itemId, characterId),
                  reply, false);
  });
}

void ItemServer::Internal_Unequip(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("ItemServer.Unequip", callback, [&](const ReplyCallback& reply) {
    PayloadReader in(raw);
    const std::string userId = in.Text();
    const std::string itemId = in.Text();
    const std::string characterId = in.Text();
    if (!in.ok()) return ERROR_RETURN("damaged payload", reply);
    Rules::Answer(ItemRules::Unequip(
                      GetModel<ItemsDataModel>(), [&] { return FindUser(userId); }, itemId, characterId),
                  reply, false);
  });
}

}  // namespace Pelleron
