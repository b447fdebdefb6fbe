#pragma once
// The steps every server built on rules shares: the client entry finding its running server, the
// server half reading its texts, and the last step that answers what the rules decided.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/request_rules.h"
#include "server/reward_server.h"
#include "server/server_base.h"

namespace Pelleron::Rules {

// The running server for a client entry, its request started; none (the callback told false at
// once) when the server is not running.
template <class S, class Callback>
S* Begin(std::string_view request, const Callback& callback) {
  S* server = S::ForRequest(request);
  if (!server) {
    if constexpr (std::is_same_v<Callback, RewardCallback>) {
      if (callback) callback(false, {});
    } else {
      if (callback) callback(false);
    }
    return nullptr;
  }
  server->StartRequest();
  return server;
}

// The first `count` texts of a payload; none when the payload is damaged.
std::optional<std::vector<std::string>> ReadTexts(const Bytes& raw, int count);

// A refusal answers 410 with nothing written; a done request merges its patch into the record read
// from the file, writes it and replies. With `rewards`, the reply carries the reward list as
// "rewardItems".
void Answer(const RuleOutcome& outcome, const ReplyCallback& reply, bool rewards);

// A reward server's ApplyReward as the rules take it.
RewardApplier ApplierOf(RewardGrant& server);

}  // namespace Pelleron::Rules
