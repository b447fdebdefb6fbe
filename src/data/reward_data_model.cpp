/*
 * Describes reward records to the JSON layer and finds one by what it grants instead of by its id.
 * The root's table marks the rewards as a data source, while the record's table adds its own
 * members to those of the shared base.
 */
#include "data/reward_data_model.h"

namespace Pelleron {

const MemberTable<RewardDataModel::RewardItem>& RewardDataModel::RewardItem::Members() {
  static const MemberTable<RewardItem> table = MemberTable<RewardItem>("RewardDataModel.RewardItem")
                                                   .Base<SharedData>()
                                                   .Add("type", &RewardItem::type)
                                                   .Add("key", &RewardItem::key)
                                                   .Add("isCategory", &RewardItem::isCategory);
  return table;
}

std::shared_ptr<RewardDataModel::RewardItem> RewardDataModel::Find(std::string_view type,
                                                                   std::string_view key) const {
  // Walks the records one by one, since the dictionary is keyed by id and not by type and key.
  // Null entries are skipped, and when two records match, the earlier one wins.
  for (const auto& [id, reward] : rewards) {
    if (reward && reward->type == type && reward->key == key) return reward;
  }
  return nullptr;
}

const MemberTable<RewardDataModel>& RewardDataModel::Members() {
  static const MemberTable<RewardDataModel> table =
      MemberTable<RewardDataModel>("RewardDataModel").Add("rewards", &RewardDataModel::rewards, Mark::DataSource);
  return table;
}

template class MemberTable<RewardDataModel::RewardItem>;
template class MemberTable<RewardDataModel>;

}  // namespace Pelleron
