/*
 * Describes the skins to the JSON layer: a root whose skin records are marked as a data source,
 * each one extending the shared base with its own members. The tables are function-local statics,
 * so the first call builds them and later calls return the same object.
 */
#include "data/skins_data_model.h"

namespace Pelleron {

const MemberTable<SkinsDataModel::Skin>& SkinsDataModel::Skin::Members() {
  // The character is marked as a reference to a record of the character model; the other members
  // are plain values held by the skin itself. A new field of Skin needs an entry here to take part
  // in reading and writing.
  static const MemberTable<Skin> table = MemberTable<Skin>("SkinsDataModel.Skin")
                                             .Base<SharedData>()
                                             .Add("character", &Skin::character, Mark::Reference)
                                             .Add("skinID", &Skin::skinID)
                                             .Add("icon", &Skin::icon)
                                             .Add("gamePrefab", &Skin::gamePrefab)
                                             .Add("ingamePrefab", &Skin::ingamePrefab)
                                             .Add("unlockCost", &Skin::unlockCost)
                                             .Add("vfxOverride", &Skin::vfxOverride)
                                             .Add("enabled", &Skin::enabled);
  return table;
}

const MemberTable<SkinsDataModel>& SkinsDataModel::Members() {
  static const MemberTable<SkinsDataModel> table =
      MemberTable<SkinsDataModel>("SkinsDataModel").Add("skinData", &SkinsDataModel::skinData, Mark::DataSource);
  return table;
}

template class MemberTable<SkinsDataModel::Skin>;
template class MemberTable<SkinsDataModel>;

}  // namespace Pelleron
