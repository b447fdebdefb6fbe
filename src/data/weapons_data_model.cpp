/*
 * Builds the member tables for weapon records, for the rows of the level table and for the model
 * that joins the two. Weapons are looked up by id, while level rows sit in a vector and are found
 * by position. Each table is created on the first call of its Members and lives until the program
 * ends.
 */
#include "data/weapons_data_model.h"

namespace Pelleron {

const MemberTable<WeaponData>& WeaponData::Members() {
  static const MemberTable<WeaponData> table =
      MemberTable<WeaponData>("WeaponData").Base<SharedData>().Add("maxLevel", &WeaponData::maxLevel);
  return table;
}

const MemberTable<WeaponsDataModel::WeaponLevel>& WeaponsDataModel::WeaponLevel::Members() {
  // The level is not a field of the row: it is the row's index, so the order of the rows carries
  // meaning.
  static const MemberTable<WeaponLevel> table = MemberTable<WeaponLevel>("WeaponsDataModel.WeaponLevel")
                                                    .Add("cost", &WeaponLevel::cost)
                                                    .Add("speed", &WeaponLevel::speed)
                                                    .Add("damage", &WeaponLevel::damage)
                                                    .Add("critChance", &WeaponLevel::critChance);
  return table;
}

const MemberTable<WeaponsDataModel>& WeaponsDataModel::Members() {
  static const MemberTable<WeaponsDataModel> table =
      MemberTable<WeaponsDataModel>("WeaponsDataModel")
          .Add("weaponData", &WeaponsDataModel::weaponData, Mark::DataSource)
          .Add("weaponLevel", &WeaponsDataModel::weaponLevel);
  return table;
}

// One definition for each extern template in the header; a table type added there needs its line
// here too.
template class MemberTable<WeaponData>;
template class MemberTable<WeaponsDataModel::WeaponLevel>;
template class MemberTable<WeaponsDataModel>;

}  // namespace Pelleron
