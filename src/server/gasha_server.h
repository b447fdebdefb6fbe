#pragma once
// The gasha: one paid request of a gasha type's draws for pearls (Roll), and the draws themselves,
// granted through the reward application (GashaRoll), which is also what a reward of type "gasha"
// runs.
#include "server/reward_server.h"

namespace Pelleron {

class GashaType;

class GashaServer : public RewardServer<GashaServer> {
 public:
  // Posted: 1.0 s later the patch is merged, then the callback gets the flag and the reward list.
  static void Roll(const GashaType& gashaType, RewardCallback callback);
  // User id; the type's text ("standard" or "premium").
  void Internal_Roll(const Bytes& raw, const ReplyCallback& callback);

  // numRolls draws of the type's table on the working record, the patch and the list; each drawn
  // reward, or its replacement when the reward cannot be granted. False as soon as neither can be
  // granted, when the data has no such type, when the table yields nothing, or when gasha rewards
  // nest deeper than s_maxNestedRolls.
  bool GashaRoll(const GashaType& gashaType, UserDataModel& userData, Json& set, PairIntList& rewardItems);

  // A gasha whose table holds a gasha reward opens that gasha within its own draw; this bounds the
  // nesting, so a table that names itself cannot draw forever.
  static constexpr int s_maxNestedRolls = 4;

 private:
  int m_rollDepth = 0;
};

}  // namespace Pelleron
