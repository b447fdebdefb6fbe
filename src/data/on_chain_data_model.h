#pragma once
// File "OnChainDataModel": the achievements that collectibles of an outside web account unlock.
#include <memory>
#include <string>
#include <vector>

#include "data/reward_data_model.h"

namespace Pelleron {

class OnChainDataModel {
 public:
  struct Achievement {
    std::string loc_name;
    std::string loc_desc;
    std::shared_ptr<RewardDataModel::RewardItem> reward;
    int amount = 0;
    bool animated = false;  // the picture is the animated image key + ".gif", not the sprite key
    static const MemberTable<Achievement>& Members();
  };

  // A contract whose collectibles unlock the achievement `parent`.
  struct AchievementOnChain {
    std::string parent;
    std::string contractId;
    static const MemberTable<AchievementOnChain>& Members();
  };

  OrderedDictionary<Achievement> achievements;
  std::vector<AchievementOnChain> sharedContracts;

  static const MemberTable<OnChainDataModel>& Members();
};

extern template class MemberTable<OnChainDataModel::Achievement>;
extern template class MemberTable<OnChainDataModel::AchievementOnChain>;
extern template class MemberTable<OnChainDataModel>;

}  // namespace Pelleron
