/*
 * Clears the per-run numbers of a session record and describes the record to the generic member
 * table, which pairs a name with a pointer to each field. The table covers more than Reset does:
 * the character, tutorial flag and loot are listed too.
 */
#include "data/game_session.h"

namespace Pelleron {

void GameSession::Reset() {
  // Zeroing is itself a change of scores, so a reader that goes by this flag knows its copy is
  // stale.
  dirty = true;
  kills = 0;
  bossKills = 0;
  killScore = 0;
  killExp = 0;
  gold = 0;
  distance = 0;
  distanceScore = 0;
  totalScore = 0;
}

const MemberTable<GameSession>& GameSession::Members() {
  using S = GameSession;
  // Built on the first call and kept, so callers share one table.
  static const MemberTable<S> table = MemberTable<S>("GameSession")
                                          .Add("characterId", &S::characterId)
                                          .Add("characterLevel", &S::characterLevel)
                                          .Add("characterPoints", &S::characterPoints)
                                          .Add("kills", &S::kills)
                                          .Add("bossKills", &S::bossKills)
                                          .Add("killScore", &S::killScore)
                                          .Add("killExp", &S::killExp)
                                          .Add("gold", &S::gold)
                                          .Add("distance", &S::distance)
                                          .Add("distanceScore", &S::distanceScore)
                                          .Add("totalScore", &S::totalScore)
                                          .Add("tutorialMode", &S::tutorialMode)
                                          .Add("dirty", &S::dirty)
                                          .Add("droppedLoot", &S::droppedLoot);
  return table;
}

template class MemberTable<GameSession>;

}  // namespace Pelleron
