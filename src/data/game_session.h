#pragma once
// The record of one run: filled by the game module while the run lasts, sent as BSON with the
// session-end request, shown by the results screen.
#include <string>
#include <vector>

#include "utility/member_table.h"

namespace Pelleron {

class GameSession {
 public:
  std::string characterId;
  int characterLevel = 0;   // at the start of the run
  int characterPoints = 0;  // at the start of the run
  int kills = 0;
  int bossKills = 0;
  int killScore = 0;
  int killExp = 0;
  int gold = 0;
  float distance = 0;
  float distanceScore = 0;  // never added to the total
  int totalScore = 0;       // the shown score: a copy of killScore
  bool tutorialMode = false;
  bool dirty = false;  // scores changed since the last copy
  std::vector<std::string> droppedLoot;

  // Zeroes the counters and scores and marks the record dirty; the character, the tutorial flag
  // and the dropped loot stay.
  void Reset();

  static const MemberTable<GameSession>& Members();
};

extern template class MemberTable<GameSession>;

}  // namespace Pelleron
