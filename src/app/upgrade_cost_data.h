#pragma once
// What the next upgrade of a skill or of a weapon costs, and whether there is one.
#include <string>

#include "data/value_types.h"

namespace Pelleron {

struct UpgradeCostData {
  std::string ID;            // the skill the cost is for
  int Amount = 0;            // price of the next level; 0 when maxed
  Pelleron::Currency Currency = Pelleron::Currency::Gold;  // always gold
  int Level = 0;             // the current level
  int UpgradeLevel = 0;      // Level + 1, or Level when maxed
  bool CanUpgrade = false;   // not maxed; funds are not considered
  bool IsMaxed = false;

  bool operator==(const UpgradeCostData&) const = default;
};

}  // namespace Pelleron
