/*
 * Describes the equipment items and their dictionary to the member tables, an item being its
 * SharedData base plus the fields added here.
 */
#include "data/items_data_model.h"

namespace Pelleron {

const MemberTable<ItemData>& ItemData::Members() {
  // Base brings in the parent class, so a field of SharedData is not listed again here.
  static const MemberTable<ItemData> table = MemberTable<ItemData>("ItemData")
                                                 .Base<SharedData>()
                                                 .Add("locName", &ItemData::locName)
                                                 .Add("locDesc", &ItemData::locDesc)
                                                 .Add("icon", &ItemData::icon)
                                                 .Add("rarity", &ItemData::rarity)
                                                 .Add("type", &ItemData::type)
                                                 .Add("statUpgradeId", &ItemData::statUpgradeId)
                                                 .Add("numLevels", &ItemData::numLevels)
                                                 .Add("enabled", &ItemData::enabled);
  return table;
}

const MemberTable<ItemsDataModel>& ItemsDataModel::Members() {
  // The dictionary holds shared pointers, so code that keeps one keeps its item alive even after
  // the entry is gone.
  static const MemberTable<ItemsDataModel> table =
      MemberTable<ItemsDataModel>("ItemsDataModel").Add("itemData", &ItemsDataModel::itemData, Mark::DataSource);
  return table;
}

// Matches the extern template lines of the header; without these, users of the tables would not
// link.
template class MemberTable<ItemData>;
template class MemberTable<ItemsDataModel>;

}  // namespace Pelleron
