#pragma once
// The reward of a rewarded advert watched to the end, limited per advert key to a number of claims
// in a time window.
#include <string>

#include "server/reward_server.h"

namespace Pelleron {

class AdServer : public RewardServer<AdServer> {
 public:
  // Posted: 1.0 s later the patch is merged, then the callback gets the flag and the reward list.
  // An empty key or user id asks nothing and hears (false, no rewards) 1.0 s later.
  static void ClaimReward(const std::string& key, const std::string& userId, RewardCallback callback);

  // User id; advert key. The window is measured against the Unix clock (Epoch).
  void Interal_ClaimReward(const Bytes& raw, const ReplyCallback& callback);
};

}  // namespace Pelleron
