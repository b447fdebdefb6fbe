/*
 * Describes the chest data to the JSON layer by pairing each member's text name with its field.
 * The descriptions nest: the root holds chest tables by id, and a chest table holds a rarity and a
 * list of reward entries. Each table is a function-local static, built on the first call and
 * shared by later ones.
 */
#include "data/loot_data_model.h"

namespace Pelleron {

const MemberTable<LootDataModel::GashaInfo>& LootDataModel::GashaInfo::Members() {
  // The item is marked as a reference because it is a reward record shared through a pointer; the
  // quantity belongs to this entry alone.
  static const MemberTable<GashaInfo> table = MemberTable<GashaInfo>("LootDataModel.GashaInfo")
                                                  .Add("item", &GashaInfo::item, Mark::Reference)
                                                  .Add("quantity", &GashaInfo::quantity);
  return table;
}

const MemberTable<LootDataModel::LootTable>& LootDataModel::LootTable::Members() {
  static const MemberTable<LootTable> table = MemberTable<LootTable>("LootDataModel.LootTable")
                                                  .Add("rarity", &LootTable::rarity)
                                                  .Add("loot", &LootTable::loot);
  return table;
}

const MemberTable<LootDataModel>& LootDataModel::Members() {
  static const MemberTable<LootDataModel> table =
      MemberTable<LootDataModel>("LootDataModel").Add("lootTable", &LootDataModel::lootTable);
  return table;
}

template class MemberTable<LootDataModel::GashaInfo>;
template class MemberTable<LootDataModel::LootTable>;
template class MemberTable<LootDataModel>;

}  // namespace Pelleron
