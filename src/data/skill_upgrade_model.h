#pragma once
// File "SkillUpgradeDataModel" (the class name differs): the skill upgrades by skill id.
#include <memory>
#include <string>
#include <vector>

#include "data/stats_upgrade_data_model.h"

namespace Pelleron {

class SkillUpgradeModel {
 public:
  class SkillUpgrade : public SharedData {
   public:
    std::vector<int> costs;  // gold cost by skill level
    int maxLevel = 0;
    std::string locDesc;
    std::string locValue;
    std::shared_ptr<StatsUpgrade> stats;
    static const MemberTable<SkillUpgrade>& Members();
  };

  // Not a data source: these records keep the "ID" their JSON gives them.
  OrderedDictionary<std::shared_ptr<SkillUpgrade>> skillUpgradeData;

  static const MemberTable<SkillUpgradeModel>& Members();
};

extern template class MemberTable<SkillUpgradeModel::SkillUpgrade>;
extern template class MemberTable<SkillUpgradeModel>;

}  // namespace Pelleron
