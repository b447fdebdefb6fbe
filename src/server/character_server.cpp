/*
 * Carries the three character requests from the client call to the rules. Each public method packs
 * the current user's id and its arguments into a payload and hands it to the Internal method of
 * the same request, which unpacks the texts and runs the matching CharacterRules function on the
 * game data. The texts are told apart by position alone, so their order must agree on both sides.
 */
#include "server/character_server.h"

#include "server/character_rules.h"
#include "server/request_answer.h"
#include "server/request_payload.h"

namespace Pelleron {

// Does nothing further when Begin yields no server. The callback goes to Begin first and is moved
// away only afterwards, so the two steps cannot be swapped.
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
  // The payload: user id, character id.
  Rules::ServeTexts("CharacterServer.Unlock", raw, 2, callback, Rules::Rewards::None,
                    [&](const std::vector<std::string>& in, const UserLookup& findUser) {
                      // in[0] is the user id, so the character id is in[1]; the 2 above is the
                      // number of texts the payload holds.
                      return CharacterRules::Unlock(GetModel<CharacterDataModel>(), findUser, in[1]);
                    });
}

void CharacterServer::Internal_Change(const Bytes& raw, const ReplyCallback& callback) {
  // The payload: user id, character id, skin id.
  Rules::ServeTexts("CharacterServer.Change", raw, 3, callback, Rules::Rewards::None,
                    [&](const std::vector<std::string>& in, const UserLookup& findUser) {
                      // An empty in[2] is a valid skin id here and means the default skin, whereas
                      // BuySkin refuses it.
                      return CharacterRules::Change(GetModel<CharacterDataModel>(), GetModel<SkinsDataModel>(),
                                                    findUser, in[1], in[2]);
                    });
}

void CharacterServer::Internal_BuySkin(const Bytes& raw, const ReplyCallback& callback) {
  // The payload: user id, character id, skin id.
  Rules::ServeTexts("CharacterServer.BuySkin", raw, 3, callback, Rules::Rewards::None,
                    [&](const std::vector<std::string>& in, const UserLookup& findUser) {
                      return CharacterRules::BuySkin(GetModel<CharacterDataModel>(), GetModel<SkinsDataModel>(),
                                                     findUser, in[1], in[2]);
                    });
}

}  // namespace Pelleron
