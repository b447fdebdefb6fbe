#pragma once
// File "VaultDataModel": the store packs by product id. Only "iaps" is read (the shop's packs).
#include <string>

#include "data/shared_data.h"

namespace Pelleron {

class VaultDataModel {
 public:
  struct StoreItem {
    std::string productType;
    std::string cost;
    float price = 0;
    std::string reward;  // the reward id the pack grants
    int amount = 0;
    int bonus = 0;
    bool enabled = false;
    float baseCost = 0;  // US dollars, for the purchase event
    static const MemberTable<StoreItem>& Members();
  };

  OrderedDictionary<StoreItem> keys;
  OrderedDictionary<StoreItem> iaps;
  OrderedDictionary<StoreItem> gold;

  static const MemberTable<VaultDataModel>& Members();
};

extern template class MemberTable<VaultDataModel::StoreItem>;
extern template class MemberTable<VaultDataModel>;

}  // namespace Pelleron
