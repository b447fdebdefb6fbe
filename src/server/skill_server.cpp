#include "server/skill_server.h"

#include "server/request_answer.h"
#include "server/request_payload.h"

namespace Pelleron {

void SkillServer::OnAwake() {
  ServerBase<SkillServer>::OnAwake();
  m_setupFuncs = SkillRules::SetupFuncs();
}

void SkillServer::UpgradeSkill(const std::string& characterId, const std::string& skillId, RequestCallback callback) {
  SkillServer* server = ForRequest("SkillServer.UpgradeSkill");
  if (!server) {
    if (callback) callback(false);
    return;
  }
  server->StartRequest();
  server->Internal_UpgradeSkill(RequestPayload::SkillUpgrade(ClientUserId(), characterId, skillId),
                                server->Posted(std::move(callback)));
}

void SkillServer::Internal_UpgradeSkill(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("SkillServer.UpgradeSkill", callback, [&](const ReplyCallback& reply) {
    PayloadReader in(raw);
    const std::string userId = in.Text();
    const std::string characterId = in.Text();
    const std::string skillId = in.Text();
    if (!in.ok()) return ERROR_RETURN("damaged payload", reply);
    const SkillRules::Models models{GetModel<WeaponsDataModel>(), GetModel<SkillUpgradeModel>()};
    Rules::Answer(SkillRules::UpgradeSkill(
                      GetModel<CharacterDataModel>(), models, m_setupFuncs, [&] { return FindUser(userId); },
                      characterId, skillId),
                  reply, false);
  });
}

}  // namespace Pelleron
