// The paid gasha request of GashaServer; its draws are in gasha_server.cpp.
#include "data/value_types.h"
#include "server/gasha_server.h"
#include "server/request_answer.h"
#include "server/request_payload.h"
#include "server/reward_rules.h"

namespace Pelleron {

void GashaServer::Roll(const GashaType& gashaType, RewardCallback callback) {
  GashaServer* server = ForRequest("GashaServer.Roll");
  if (!server) {
    if (callback) callback(false, {});
    return;
  }
  server->StartRequest();
  server->Internal_Roll(RequestPayload::GashaRoll(ClientUserId(), gashaType),
                        server->PostedWithRewards(std::move(callback)));
}

void GashaServer::Internal_Roll(const Bytes& raw, const ReplyCallback& callback) {
  Guarded("GashaServer.Roll", callback, [&](const ReplyCallback& reply) {
    PayloadReader in(raw);
    const std::string userId = in.Text();
    const std::string type = in.Text();
    if (!in.ok()) return ERROR_RETURN("damaged payload", reply);
    auto draws = [this](const GashaType& gashaType, UserDataModel& userData, Json& set, PairIntList& rewardItems) {
      return GashaRoll(gashaType, userData, set, rewardItems);
    };
    Rules::Answer(GashaRules::Roll(
                      GetModel<GashaDataModel>(), [&] { return FindUser(userId); }, type, draws),
                  reply, true);
  });
}

}  // namespace Pelleron
