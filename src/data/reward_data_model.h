#pragma once
// File "RewardDataModel": the reward definitions that every grant goes through.
#include <memory>
#include <string>

#include "data/shared_data.h"

namespace Pelleron {

class RewardDataModel {
 public:
  class RewardItem : public SharedData {
   public:
    std::string type;  // "bank", "item" or "gasha"
    std::string key;
    bool isCategory = false;
    static const MemberTable<RewardItem>& Members() {
      static const MemberTable<RewardItem> table = MemberTable<RewardItem>("RewardDataModel.RewardItem")
                                                       .Base<SharedData>()
                                                       .Add("type", &RewardItem::type)
                                                       .Add("key", &RewardItem::key)
                                                       .Add("isCategory", &RewardItem::isCategory);
      return table;
    }
  };

  OrderedDictionary<std::shared_ptr<RewardItem>> rewards;

  static const MemberTable<RewardDataModel>& Members() {
    static const MemberTable<RewardDataModel> table =
        MemberTable<RewardDataModel>("RewardDataModel").Add("rewards", &RewardDataModel::rewards, Mark::DataSource);
    return table;
  }
};

}  // namespace Pelleron
