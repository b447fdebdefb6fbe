/*
 * Packs a list of achievement keys for the server half, which reads them back one by one and hands
 * them to OnChainRules::Collect. Requests with nothing to ask are answered before a payload is
 * built.
 */
#include "server/on_chain_server.h"

#include "server/request_answer.h"
#include "server/request_payload.h"
#include "server/reward_rules.h"

namespace Pelleron {

void OnChainServer::Collect(const std::vector<std::string>& keys, const std::string& userId, RewardCallback callback) {
  auto* server = Rules::Begin<OnChainServer>("OnChainServer.Collect", callback);
  if (!server) return;
  // Begin has started the request by now, so this answer goes through CompleteRequest instead of
  // straight to the callback.
  if (keys.empty() || userId.empty()) {
    server->CompleteRequest([callback] {
      if (callback) callback(false, {});
    });
    return;
  }
  server->Interal_Collect(RequestPayload::OnChainCollect(userId, keys), server->PostedWithRewards(std::move(callback)));
}

void OnChainServer::Interal_Collect(const Bytes& raw, const ReplyCallback& callback) {
  // The number of texts varies with the keys, so this uses Serve with its own reader; ServeTexts
  // needs a fixed count.
  Rules::Serve("OnChainServer.Collect", callback, Rules::Rewards::Listed,
               [&](SavedUser& user) -> std::optional<RuleOutcome> {
                 PayloadReader in(raw);
                 const std::string userId = in.Text();
                 const int32_t count = in.Count(1);  // each key is at least its zero byte
                 std::vector<std::string> keys;
                 for (int32_t i = 0; i < count && in.ok(); ++i) keys.push_back(in.Text());
                 // A damaged field reads as an empty text, so this test must come before the keys
                 // reach the rules.
                 if (!in.ok()) return std::nullopt;
                 return OnChainRules::Collect(GetModel<OnChainDataModel>(), user.Lookup(userId), userId, keys,
                                              Rules::ApplierOf(*this));
               });
}

}  // namespace Pelleron
