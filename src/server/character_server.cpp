#include "server/character_server.h"

#include "server/character_rules.h"
#include "server/request_answer.h"
#include "server/request_payload.h"

namespace Pelleron {

void CharacterServer::Unlock(const std::string& characterId, RequestCallback callback) {
  if (auto* server = Rules::Begin<CharacterServer>("CharacterServer.Unlock", callback)) {
    server->Internal_Unlock(RequestPayload::CharacterUnlock(ClientUserId(), characterId),
                            server->MergedAtOnce(std::move(callback)));
  }
}

void CharacterServer::Change(const std::string& characterId, const std::string& skinId, RequestCallback callback) {
  if (auto* server = Rules::Begin<CharacterServer>("CharacterServer.Change", callback)) {
    server->Internal_Change(RequestPayload::CharacterChange(ClientUserId(), characterId, skinId),
                            server->MergedAtOnce(std::move(callback)));
  }
}

void CharacterServer::BuySkin(const std::string& characterId, const std::string& skinId, RequestCallback callback) {
  if (auto* server = Rules::Begin<CharacterServer>("CharacterServer.BuySkin", callback)) {
    server->Internal_BuySkin(RequestPayload::CharacterBuySkin(ClientUserId(), characterId, skinId),
                             server->MergedAtOnce(std::move(callback)));
  }
}

void CharacterServer::Internal_Unlock(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("CharacterServer.Unlock", callback, [&](const ReplyCallback& reply) {
    auto in = Rules::ReadTexts(raw, 2);  // user id, character id
    if (!in) return ERROR_RETURN("damaged payload", reply);
    const std::string& userId = (*in)[0];
    Rules::Answer(CharacterRules::Unlock(
                      GetModel<CharacterDataModel>(), [&] { return FindUser(userId); }, (*in)[1]),
                  reply, false);
  });
}

void CharacterServer::Internal_Change(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("CharacterServer.Change", callback, [&](const ReplyCallback& reply) {
    auto in = Rules::ReadTexts(raw, 3);  // user id, character id, skin id
    if (!in) return ERROR_RETURN("damaged payload", reply);
    const std::string& userId = (*in)[0];
    Rules::Answer(CharacterRules::Change(
                      GetModel<CharacterDataModel>(), GetModel<SkinsDataModel>(), [&] { return FindUser(userId); },
                      (*in)[1], (*in)[2]),
                  reply, false);
  });
}

void CharacterServer::Internal_BuySkin(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("CharacterServer.BuySkin", callback, [&](const ReplyCallback& reply) {
    auto in = Rules::ReadTexts(raw, 3);  // user id, character id, skin id
    if (!in) return ERROR_RETURN("damaged payload", reply);
    const std::string& userId = (*in)[0];
    Rules::Answer(CharacterRules::BuySkin(
                      GetModel<CharacterDataModel>(), GetModel<SkinsDataModel>(), [&] { return FindUser(userId); },
                      (*in)[1], (*in)[2]),
                  reply, false);
  });
}

}  // namespace Pelleron
