#pragma once
// The reward of a store pack, counted in the record's purchases. No store is connected: a pack is
// granted on the request alone.
#include <string>

#include "server/reward_server.h"

namespace Pelleron {

class IAPServer : public RewardServer<IAPServer> {
 public:
  // Posted: 1.0 s later the patch is merged, then the callback gets the flag and the reward list.
  // An empty user id asks nothing and hears (false, no rewards) 1.0 s later.
  static void ClaimPack(const std::string& productId, const std::string& userId, RewardCallback callback);

  // User id; then a BSON document whose "productId" is the store product id, up to the end.
  void Internal_ClaimPack(const Bytes& raw, const ReplyCallback& callback);
};

}  // namespace Pelleron
