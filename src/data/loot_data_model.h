#pragma once
// File "LootDataModel": the loot chest tables by id (the "table" of a chest in the user record).
#include <memory>
#include <vector>

#include "data/reward_data_model.h"
#include "data/value_types.h"

namespace Pelleron {

class LootDataModel {
 public:
  // One entry of a chest: a reward and the amount granted.
  struct GashaInfo {
    std::shared_ptr<RewardDataModel::RewardItem> item;
    int quantity = 0;
    static const MemberTable<GashaInfo>& Members();
  };

  struct LootTable {
    Rarity rarity;  // the chest as shown
    std::vector<GashaInfo> loot;
    static const MemberTable<LootTable>& Members();
  };

  OrderedDictionary<LootTable> lootTable;

  static const MemberTable<LootDataModel>& Members();
};

extern template class MemberTable<LootDataModel::GashaInfo>;
extern template class MemberTable<LootDataModel::LootTable>;
extern template class MemberTable<LootDataModel>;

}  // namespace Pelleron
