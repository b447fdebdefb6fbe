/*
 * Describes the skill upgrades to the JSON layer: a root with records by skill id, each adding
 * costs, a level limit, text members and a link to its stat values to the members of the shared
 * base. Each table is built once, on first use.
 */
#include "data/skill_upgrade_model.h"

namespace Pelleron {

const MemberTable<SkillUpgradeModel::SkillUpgrade>& SkillUpgradeModel::SkillUpgrade::Members() {
  // The stats member is marked as a reference to a separate StatsUpgrade record, so the values by
  // level live there, while the costs by level are held in this record.
  static const MemberTable<SkillUpgrade> table = MemberTable<SkillUpgrade>("SkillUpgradeModel.SkillUpgrade")
                                                     .Base<SharedData>()
                                                     .Add("costs", &SkillUpgrade::costs)
                                                     .Add("maxLevel", &SkillUpgrade::maxLevel)
                                                     .Add("locDesc", &SkillUpgrade::locDesc)
                                                     .Add("locValue", &SkillUpgrade::locValue)
                                                     .Add("stats", &SkillUpgrade::stats, Mark::Reference);
  return table;
}

const MemberTable<SkillUpgradeModel>& SkillUpgradeModel::Members() {
  static const MemberTable<SkillUpgradeModel> table =
      MemberTable<SkillUpgradeModel>("SkillUpgradeModel").Add("skillUpgradeData", &SkillUpgradeModel::skillUpgradeData);
  return table;
}

template class MemberTable<SkillUpgradeModel::SkillUpgrade>;
template class MemberTable<SkillUpgradeModel>;

}  // namespace Pelleron
