#pragma once
// A small server of the tests, built like every server of the game: a server half that reads the
// user id and a gold amount from its payload, checks the amount and the saved record, and answers
// the patch {"bank": {"gold": amount}} and `extra`'s members (plus a reward list when asked); its client entries complete
// either way.
#include <string>

#include "server/request_payload.h"
#include "server/server_base.h"

namespace server_test {

class GoldServer : public Pelleron::ServerBase<GoldServer> {
 public:
  using ReplyCallback = Pelleron::ReplyCallback;

  void Internal_SetGold(const Pelleron::Bytes& raw, const ReplyCallback& callback) {
    Guarded("GoldServer.SetGold", callback, [&](const ReplyCallback& reply) {
      Pelleron::PayloadReader in(raw);
      const std::string userId = in.Text();
      const std::string amount = in.Text();
      if (!in.ok() || amount.empty()) return ERROR_RETURN("damaged payload", reply);
      const int gold = std::stoi(amount);  // a text that is no number throws: answered by Guarded
      if (gold < 0) return ERROR_RETURN("no negative balance", reply);
      Pelleron::SavedUser user;
      if (!user.Find(userId)) return ERROR_RETURN("no such user", reply);
      Pelleron::Json patch = {{"bank", {{"gold", gold}}}};
      for (const auto& [key, value] : extra.items()) patch[key] = value;
      Pelleron::PairIntList rewards{{"bank_gold", gold}};
      CommitAndReply(patch, user, reply, withRewards ? &rewards : nullptr);
    });
  }

  static Pelleron::Bytes Payload(int gold) {
    return Pelleron::RequestPayload::Texts({ClientUserId(), std::to_string(gold)});
  }
  static void SetGold(int gold, Pelleron::RequestCallback callback) {
    instance()->StartRequest();
    instance()->Internal_SetGold(Payload(gold), instance()->Posted(std::move(callback)));
  }
  static void SetGoldMergedAtOnce(int gold, Pelleron::RequestCallback callback) {
    instance()->StartRequest();
    instance()->Internal_SetGold(Payload(gold), instance()->MergedAtOnce(std::move(callback)));
  }
  static void SetGoldWithRewards(int gold, Pelleron::RewardCallback callback) {
    instance()->withRewards = true;
    instance()->StartRequest();
    instance()->Internal_SetGold(Payload(gold), instance()->PostedWithRewards(std::move(callback)));
  }

  // A client entry written as the game's are, found by its name, through one of the completions.
  enum class Entry { Posted, MergedAtOnce, WithRewards };
  static void Request(Entry entry, int gold, Pelleron::RewardCallback callback) {
    GoldServer* server = ForRequest("GoldServer.SetGold");
    if (!server) return;
    server->StartRequest();
    auto plain = [callback](bool ok) { callback(ok, {}); };
    server->withRewards = entry == Entry::WithRewards;
    server->Internal_SetGold(Payload(gold), entry == Entry::Posted         ? server->Posted(plain)
                                            : entry == Entry::MergedAtOnce ? server->MergedAtOnce(plain)
                                                                           : server->PostedWithRewards(callback));
  }

  bool withRewards = false;
  Pelleron::Json extra = Pelleron::Json::object();  // more members of the patch
};

}  // namespace server_test
