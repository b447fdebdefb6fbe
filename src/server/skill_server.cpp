#include "server/skill_server.h"

#include "server/request_answer.h"
#include "server/request_payload.h"

namespace Pelleron {

void SkillServer::OnAwake() {
  ServerBase<SkillServer>::OnAwake();
  m_setupFuncs = SkillRules::SetupFuncs();
}

void SkillServer::UpgradeSkill(const std::string& characterId, const std::string& skillId, RequestCallback callback) {
  if (auto* server = Rules::Begin<SkillServer>("SkillServer.UpgradeSkill", callback)) {
    server->Internal_UpgradeSkill(RequestPayload::SkillUpgrade(ClientUserId(), characterId, skillId),
                                  server->Posted(std::move(callback)));
  }
}

void SkillServer::Internal_UpgradeSkill(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("SkillServer.UpgradeSkill", callback, [&](const ReplyCallback& reply) {
    auto in = Rules::ReadTexts(raw, 3);  // user id, character id, skill id
    if (!in) return ERROR_RETURN("damaged payload", reply);
    const std::string& userId = (*in)[0];
    const SkillRules::Models models{GetModel<WeaponsDataModel>(), GetModel<SkillUpgradeModel>()};
    Rules::Answer(
        SkillRules::UpgradeSkill(
            GetModel<CharacterDataModel>(), models, m_setupFuncs, [&] { return FindUser(userId); }, (*in)[1], (*in)[2]),
        reply, false);
  });
}

}  // namespace Pelleron
