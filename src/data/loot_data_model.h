#pragma once
// File "LootDataModel": the loot chest tables.
#include "data/shared_data.h"

namespace Pelleron {

class LootDataModel {
 public:
  static const MemberTable<LootDataModel>& Members() {
    static const MemberTable<LootDataModel> table("LootDataModel");
    return table;
  }
};

}  // namespace Pelleron
