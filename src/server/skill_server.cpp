/*
 * Sends a skill upgrade from a static client call through a text payload to the handler, which
 * runs SkillRules on the user's record. The rule table is filled in OnAwake and only read
 * afterwards by the handler here.
 */
#include "server/skill_server.h"

#include "server/request_answer.h"
#include "server/request_payload.h"

namespace Pelleron {

void SkillServer::OnAwake() {
  ServerBase<SkillServer>::OnAwake();
  // Must be filled before the first upgrade: with an empty table the power skills would be priced
  // by the weapon rule.
  m_setupFuncs = SkillRules::SetupFuncs();
}

void SkillServer::UpgradeSkill(const std::string& characterId, const std::string& skillId, RequestCallback callback) {
  if (auto* server = Rules::Begin<SkillServer>("SkillServer.UpgradeSkill", callback)) {
    server->Internal_UpgradeSkill(RequestPayload::SkillUpgrade(ClientUserId(), characterId, skillId),
                                  server->Posted(std::move(callback)));
  }
}

void SkillServer::Internal_UpgradeSkill(const Bytes& raw, const ReplyCallback& callback) {
  // The payload: user id, character id, skill id.
  Rules::ServeTexts("SkillServer.UpgradeSkill", raw, 3, callback, Rules::Rewards::None,
                    [&](const std::vector<std::string>& in, const UserLookup& findUser) {
                      const SkillRules::Models models{GetModel<WeaponsDataModel>(), GetModel<SkillUpgradeModel>()};
                      // The record is reached through findUser, so just the character id and skill
                      // id are taken from the texts.
                      return SkillRules::UpgradeSkill(GetModel<CharacterDataModel>(), models, m_setupFuncs, findUser,
                                                      in[1], in[2]);
                    });
}

}  // namespace Pelleron
