#pragma once
// File "LevelDataModel": the character level table. Row n holds what a character at level n needs
// to reach level n + 1 and what reaching it pays; the row count is the level cap.
#include <memory>
#include <vector>

#include "data/reward_data_model.h"
#include "data/value_types.h"

namespace Pelleron {

class LevelDataModel {
 public:
  struct ExpData {
    int common = 0;
    int rare = 0;
    int superRare = 0;
    int legendary = 0;
    std::shared_ptr<RewardDataModel::RewardItem> reward;
    int amount = 0;

    // The experience column of the rarity by its value; -1 for a value that is none of the four.
    int Exp(const Rarity& rarity) const;

    static const MemberTable<ExpData>& Members();
  };

  std::vector<ExpData> expLevel;

  static const MemberTable<LevelDataModel>& Members();
};

extern template class MemberTable<LevelDataModel::ExpData>;
extern template class MemberTable<LevelDataModel>;

}  // namespace Pelleron
