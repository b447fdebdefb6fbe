#pragma once
// The rewards of the achievements that the player's outside web account unlocked, each once.
#include <string>
#include <vector>

#include "server/reward_server.h"

namespace Pelleron {

class OnChainServer : public RewardServer<OnChainServer> {
 public:
  // Posted: 1.0 s later the patch is merged, then the callback gets the flag and the reward list.
  // No keys or an empty user id ask nothing and hear (false, no rewards) 1.0 s later.
  static void Collect(const std::vector<std::string>& keys, const std::string& userId, RewardCallback callback);

  // User id; 32-bit count; each key.
  void Interal_Collect(const Bytes& raw, const ReplyCallback& callback);
};

}  // namespace Pelleron
