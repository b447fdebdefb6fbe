#pragma once
// File "RewardDataModel": the reward definitions that every grant goes through.
#include <memory>
#include <string>
#include <string_view>

#include "data/shared_data.h"

namespace Pelleron {

class RewardDataModel {
 public:
  class RewardItem : public SharedData {
   public:
    std::string type;  // "bank", "item" or "gasha"
    // "bank": the currency name; "item": an item id, or a rarity name with isCategory;
    // "gasha": "premium", any other text for standard.
    std::string key;
    bool isCategory = false;
    static const MemberTable<RewardItem>& Members();
  };

  OrderedDictionary<std::shared_ptr<RewardItem>> rewards;

  // The first record in file order of that type and key (exact comparisons), or null.
  std::shared_ptr<RewardItem> Find(std::string_view type, std::string_view key) const;

  static const MemberTable<RewardDataModel>& Members();
};

extern template class MemberTable<RewardDataModel::RewardItem>;
extern template class MemberTable<RewardDataModel>;

}  // namespace Pelleron
