#pragma once
// File "StatsUpgradeDataModel": the stat values that skills and items give by level.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/shared_data.h"

namespace Pelleron {

class StatsUpgrade : public SharedData {
 public:
  std::optional<std::vector<float>> values;  // as written, one per level; a record must have them
  std::string group;                         // the stat group it adds to
  std::string type;                          // "percentage": values are written in percent
  std::vector<float> Values;                 // derived: percentages divided by 100
  std::vector<float> RawValues;              // derived: the values as written

  // Values[level]; a level outside the values is an error.
  float operator[](int level) const;

  static const MemberTable<StatsUpgrade>& Members();
};

class StatsUpgradeDataModel {
 public:
  OrderedDictionary<std::shared_ptr<StatsUpgrade>> statsUpgrade;
  static const MemberTable<StatsUpgradeDataModel>& Members();
};

extern template class MemberTable<StatsUpgrade>;
extern template class MemberTable<StatsUpgradeDataModel>;

}  // namespace Pelleron
