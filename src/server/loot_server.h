#pragma once
// Opens a loot chest of the user record: grants every entry of its table and removes it.
#include <string>

#include "server/reward_server.h"

namespace Pelleron {

class LootServer : public RewardServer<LootServer> {
 public:
  // Posted: 1.0 s later the patch is merged, then the callback gets the flag and the reward list.
  static void Collect(const std::string& key, RewardCallback callback);

  // User id; chest key.
  void Internal_CollectLoot(const Bytes& raw, const ReplyCallback& callback);
};

}  // namespace Pelleron
