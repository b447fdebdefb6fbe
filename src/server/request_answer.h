#pragma once
// The last step of every server half built on rules: a refusal answers 410 with nothing written; a
// done request merges its patch into the record read from the file, writes it and replies.
#include "server/request_rules.h"
#include "server/reward_server.h"
#include "server/server_base.h"

namespace Pelleron::Rules {

// With `rewards`, the reply carries the reward list as "rewardItems".
void Answer(const RuleOutcome& outcome, const ReplyCallback& reply, bool rewards);

// A reward server's ApplyReward as the rules take it.
RewardApplier ApplierOf(RewardGrant& server);

}  // namespace Pelleron::Rules
