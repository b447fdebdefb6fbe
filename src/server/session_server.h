#pragma once
// The two requests that frame a run: its start, acknowledged and changing nothing, and its end,
// which turns the run record into the player's rewards.
#include <optional>

#include "data/game_session.h"
#include "server/reward_server.h"

namespace Pelleron {

class SessionServer : public RewardServer<SessionServer> {
 public:
  // Posted; nothing to merge. The callback hears true.
  static void Start(RequestCallback callback);
  // Posted: 1.0 s later the patch is merged and the callback hears whether the run's rewards were
  // saved. The run's controller leaves either way.
  static void End(const GameSession& session, RequestCallback callback);

  // (true, 200, "") whenever there is a reply callback; the payload is not read.
  void Internal_StartSession(const Bytes& raw, const ReplyCallback& callback);
  // User id, then the run record as BSON up to the end.
  void Internal_EndSession(const Bytes& raw, const ReplyCallback& callback);

  bool RewardGold(int amount, UserDataModel& runtimeUser, Json& setUser, PairIntList& rewardItems);
  bool RewardCharacterExp(const GameSession& session, UserDataModel& runtimeUser, Json& setUser,
                          PairIntList& rewardItems);
  bool RewardSession(const GameSession& session, UserDataModel& runtimeUser, Json& setUser);
};

}  // namespace Pelleron
