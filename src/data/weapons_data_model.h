#pragma once
// File "WeaponsDataModel": the weapons and the weapon level table that all weapons share.
#include <memory>
#include <vector>

#include "data/shared_data.h"

namespace Pelleron {

class WeaponData : public SharedData {
 public:
  int maxLevel = 0;
  static const MemberTable<WeaponData>& Members();
};

class WeaponsDataModel {
 public:
  // One row per weapon level counted from 0.
  struct WeaponLevel {
    int cost = 0;  // gold to raise the weapon from this level to the next
    float speed = 0;
    int damage = 0;
    float critChance = 0;
    static const MemberTable<WeaponLevel>& Members();
  };

  OrderedDictionary<std::shared_ptr<WeaponData>> weaponData;
  std::vector<WeaponLevel> weaponLevel;

  static const MemberTable<WeaponsDataModel>& Members();
};

extern template class MemberTable<WeaponData>;
extern template class MemberTable<WeaponsDataModel::WeaponLevel>;
extern template class MemberTable<WeaponsDataModel>;

}  // namespace Pelleron
