#pragma once
// File "ItemsDataModel": the equipment items by id.
#include <memory>
#include <string>
#include <vector>

#include "data/shared_data.h"
#include "data/value_types.h"

namespace Pelleron {

class ItemData : public SharedData {
 public:
  std::string locName;
  std::string locDesc;
  std::string icon;
  Rarity rarity;
  std::string type;                        // the slot it fits: "weapon", "armour" or "accessory"
  std::vector<std::string> statUpgradeId;  // stat upgrades whose values the item adds at its level
  int numLevels = 0;                       // an owned item's level stays below it
  bool enabled = false;

  static const MemberTable<ItemData>& Members();
};

class ItemsDataModel {
 public:
  OrderedDictionary<std::shared_ptr<ItemData>> itemData;
  static const MemberTable<ItemsDataModel>& Members();
};

extern template class MemberTable<ItemData>;
extern template class MemberTable<ItemsDataModel>;

}  // namespace Pelleron
