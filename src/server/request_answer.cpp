#include "server/request_answer.h"

namespace Pelleron::Rules {

void Answer(const RuleOutcome& outcome, const ReplyCallback& reply, bool rewards) {
  if (!outcome.done() || !outcome.record) return RequestServer::ERROR_RETURN(outcome.refusal, reply);
  RequestServer::CommitAndReply(outcome.patch, *outcome.record, reply, rewards ? &outcome.rewardItems : nullptr);
}

RewardApplier ApplierOf(RewardGrant& server) {
  return
      [&server](const std::string& id, int amount, UserDataModel& userData, Json& set, Core::PairIntList& rewardItems) {
        return server.ApplyReward(id, amount, userData, set, rewardItems);
      };
}

}  // namespace Pelleron::Rules
