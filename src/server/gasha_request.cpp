// The paid gasha request of GashaServer; its draws are in gasha_server.cpp.
#include "data/value_types.h"
#include "server/gasha_server.h"
#include "server/request_answer.h"
#include "server/request_payload.h"
#include "server/reward_rules.h"

namespace Pelleron {

void GashaServer::Roll(const GashaType& gashaType, RewardCallback callback) {
  if (auto* server = Rules::Begin<GashaServer>("GashaServer.Roll", callback)) {
    server->Internal_Roll(RequestPayload::GashaRoll(ClientUserId(), gashaType),
                          server->PostedWithRewards(std::move(callback)));
  }
}

void GashaServer::Internal_Roll(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("GashaServer.Roll", callback, [&](const ReplyCallback& reply) {
    auto in = Rules::ReadTexts(raw, 2);  // user id, the type's text
    if (!in) return ERROR_RETURN("damaged payload", reply);
    const std::string& userId = (*in)[0];
    auto draws = [this](const GashaType& gashaType, UserDataModel& userData, Json& set, PairIntList& rewardItems) {
      return GashaRoll(gashaType, userData, set, rewardItems);
    };
    Rules::Answer(GashaRules::Roll(
                      GetModel<GashaDataModel>(), [&] { return FindUser(userId); }, (*in)[1], draws),
                  reply, true);
  });
}

}  // namespace Pelleron
