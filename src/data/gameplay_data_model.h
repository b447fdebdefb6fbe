#pragma once
// File "GameplayDataModel": the run's waves, enemies, bosses, drop tables and levels.
#include "data/shared_data.h"

namespace Pelleron {

class GameplayDataModel {
 public:
  static const MemberTable<GameplayDataModel>& Members() {
    static const MemberTable<GameplayDataModel> table("GameplayDataModel");
    return table;
  }
};

}  // namespace Pelleron
