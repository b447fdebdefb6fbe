/*
 * Carries the two equipment requests from the client call to the rules. The static entries pack
 * the ids behind the user id and hand the bytes straight to the server half, with the callback
 * wrapped by `Posted`. The server halves unpack the same three texts and leave every decision to
 * ItemRules.
 */
#include "server/item_server.h"

#include "server/item_rules.h"
#include "server/request_answer.h"
#include "server/request_payload.h"

namespace Pelleron {

void ItemServer::Equip(const std::string& itemId, const std::string& characterId, RequestCallback callback) {
  // When Begin returns null it has already told the callback false, so there is nothing left to do
  // here. The callback may be moved only after Begin, which still needs it for that answer.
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
  // The payload: user id, item id, character id.
  Rules::ServeTexts("ItemServer.Equip", raw, 3, callback, Rules::Rewards::None,
                    [&](const std::vector<std::string>& in, const UserLookup& findUser) {
                      // `in[0]`, the user id, has already gone into `findUser`. The other two are
                      // told apart by position alone, so their order must match the one
                      // RequestPayload::ItemEquip packs.
                      return ItemRules::Equip(GetModel<ItemsDataModel>(), findUser, in[1], in[2]);
                    });
}

void ItemServer::Internal_Unequip(const Bytes& raw, const ReplyCallback& callback) {
  // The payload: user id, item id, character id.
  Rules::ServeTexts("ItemServer.Unequip", raw, 3, callback, Rules::Rewards::None,
                    [&](const std::vector<std::string>& in, const UserLookup& findUser) {
                      return ItemRules::Unequip(GetModel<ItemsDataModel>(), findUser, in[1], in[2]);
                    });
}

}  // namespace Pelleron
