// The paid gasha request of GashaServer; its draws are in gasha_server.cpp.
#include "data/value_types.h"
#include "server/gasha_server.h"
#include "server/request_answer.h"
#include "server/request_payload.h"
#include "server/reward_rules.h"

namespace Pelleron {

void GashaServer::Roll(const GashaType& gashaType, RewardCallback callback) {
  if (auto* server = Rules::Begin<GashaServer>("GashaServer.Roll", callback)) {
    // Only the type's text travels, after the user id; Internal_Roll hands that text to the rule
    // as in[1] rather than a GashaType.
    server->Internal_Roll(RequestPayload::GashaRoll(ClientUserId(), gashaType),
                          server->PostedWithRewards(std::move(callback)));
  }
}

void GashaServer::Internal_Roll(const Bytes& raw, const ReplyCallback& callback) {
  // Wraps the member function GashaRoll so that the rule can call it with its own record, patch
  // and reward list; this binds the call to the running server and its nesting count.
  auto draws = [this](const GashaType& gashaType, UserDataModel& userData, Json& set, PairIntList& rewardItems) {
    return GashaRoll(gashaType, userData, set, rewardItems);
  };
  // The payload: user id, the type's text.
  Rules::ServeTexts("GashaServer.Roll", raw, 2, callback, Rules::Rewards::Listed,
                    [&](const std::vector<std::string>& in, const UserLookup& findUser) {
                      return GashaRules::Roll(GetModel<GashaDataModel>(), findUser, in[1], draws);
                    });
}

}  // namespace Pelleron
