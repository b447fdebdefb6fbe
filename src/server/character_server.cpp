#include "server/character_server.h"

#include "server/character_rules.h"
#include "server/request_answer.h"
#include "server/request_payload.h"

namespace Pelleron {

void CharacterServer::Unlock(const std::string& characterId, RequestCallback callback) {
  CharacterServer* server = ForRequest("CharacterServer.Unlock");
  if (!server) {
    if (callback) callback(false);
    return;
  }
  server->StartRequest();
  server->Internal_Unlock(RequestPayload::CharacterUnlock(ClientUserId(), characterId),
                          server->MergedAtOnce(std::move(callback)));
}

void CharacterServer::Change(const std::string& characterId, const std::string& skinId, RequestCallback callback) {
  CharacterServer* server = ForRequest("CharacterServer.Change");
  if (!server) {
    if (callback) callback(false);
    return;
  }
  server->StartRequest();
  server->Internal_Change(RequestPayload::CharacterChange(ClientUserId(), characterId, skinId),
                          server->MergedAtOnce(std::move(callback)));
}

void CharacterServer::BuySkin(const std::string& characterId, const std::string& skinId, RequestCallback callback) {
  CharacterServer* server = ForRequest("CharacterServer.BuySkin");
  if (!server) {
    if (callback) callback(false);
    return;
  }
  server->StartRequest();
  server->Internal_BuySkin(RequestPayload::CharacterBuySkin(ClientUserId(), characterId, skinId),
                           server->MergedAtOnce(std::move(callback)));
}

void CharacterServer::Internal_Unlock(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("CharacterServer.Unlock", callback, [&](const ReplyCallback& reply) {
    PayloadReader in(raw);
    const std::string userId = in.Text();
    const std::string characterId = in.Text();
    if (!in.ok()) return ERROR_RETURN("damaged payload", reply);
    Rules::Answer(CharacterRules::Unlock(
                      GetModel<CharacterDataModel>(), [&] { return FindUser(userId); }, characterId),
                  reply, false);
  });
}

void CharacterServer::Internal_Change(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("CharacterServer.Change", callback, [&](const ReplyCallback& reply) {
    PayloadReader in(raw);
    const std::string userId = in.Text();
    const std::string characterId = in.Text();
    const std::string skinId = in.Text();
    if (!in.ok()) return ERROR_RETURN("damaged payload", reply);
    Rules::Answer(CharacterRules::Change(
                      GetModel<CharacterDataModel>(), GetModel<SkinsDataModel>(), [&] { return FindUser(userId); },
                      characterId, skinId),
                  reply, false);
  });
}

void CharacterServer::Internal_BuySkin(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("CharacterServer.BuySkin", callback, [&](const ReplyCallback& reply) {
    PayloadReader in(raw);
    const std::string userId = in.Text();
    const std::string characterId = in.Text();
    const std::string skinId = in.Text();
    if (!in.ok()) return ERROR_RETURN("damaged payload", reply);
    Rules::Answer(CharacterRules::BuySkin(
                      GetModel<CharacterDataModel>(), GetModel<SkinsDataModel>(), [&] { return FindUser(userId); },
                      characterId, skinId),
                  reply, false);
  });
}

}  // namespace Pelleron
