/*
 * Links payloads and replies to the rules: it reads the texts a request starts with, turns an
 * outcome into an error or a commit, and lends a server's ApplyReward to the rules.
 */
#include "server/request_answer.h"

#include "server/request_payload.h"

namespace Pelleron::Rules {

std::optional<std::vector<std::string>> ReadTexts(const Bytes& raw, int count) {
  PayloadReader in(raw);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back(in.Text());
  // One test after the loop is enough, because a reader that has failed stays failed. Bytes behind
  // the last text are not looked at.
  if (!in.ok()) return std::nullopt;
  return texts;
}

void Answer(const RuleOutcome& outcome, SavedUser& user, const ReplyCallback& reply, Rewards rewards) {
  // An outcome that has neither a refusal nor a record counts as done, so the record is tested as
  // well before anything is committed.
  if (!outcome.done() || !outcome.record) return RequestServer::ERROR_RETURN(outcome.refusal, reply);
  RequestServer::CommitAndReply(outcome.patch, user, reply,
                                rewards == Rewards::Listed ? &outcome.rewardItems : nullptr);
}

RewardApplier ApplierOf(RewardGrant& server) {
  // Holds the server by reference: the applier must not outlive it.
  return
      [&server](const std::string& id, int amount, UserDataModel& userData, Json& set, Core::PairIntList& rewardItems) {
        return server.ApplyReward(id, amount, userData, set, rewardItems);
      };
}

}  // namespace Pelleron::Rules
