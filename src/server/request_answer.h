#pragma once
// The steps every server built on rules shares: the client entry finding its running server, the
// server half reading its payload and the saved record, and the last step that answers what the
// rules decided.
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

// Whether the reply carries the reward list ("rewardItems") beside the patch.
enum class Rewards { None, Listed };

// A refusal answers 410 with nothing written; a done request merges its patch into the record
// `user` read from the file, writes it and replies.
void Answer(const RuleOutcome& outcome, SavedUser& user, const ReplyCallback& reply, Rewards rewards);

// A server half over its rules, inside Guarded: `decide(user)` reads the payload and runs the rules
// with a lookup of `user`; none (a damaged payload) is refused, an outcome is answered.
template <class Decide>
void Serve(std::string_view request, const ReplyCallback& callback, Rewards rewards, Decide decide) {
  RequestServer::Guarded(request, callback, [&](const ReplyCallback& reply) {
    SavedUser user;
    std::optional<RuleOutcome> outcome = decide(user);
    if (!outcome) return RequestServer::ERROR_RETURN("damaged payload", reply);
    Answer(*outcome, user, reply, rewards);
  });
}

// The same for a payload of `count` texts, the user id first: `decide(texts, findUser)`.
template <class Decide>
void ServeTexts(std::string_view request, const Bytes& raw, int count, const ReplyCallback& callback, Rewards rewards,
                Decide decide) {
  Serve(request, callback, rewards, [&](SavedUser& user) -> std::optional<RuleOutcome> {
    auto in = ReadTexts(raw, count);
    if (!in) return std::nullopt;
    return decide(*in, user.Lookup((*in)[0]));
  });
}

// A reward server's ApplyReward as the rules take it.
RewardApplier ApplierOf(RewardGrant& server);

}  // namespace Pelleron::Rules
