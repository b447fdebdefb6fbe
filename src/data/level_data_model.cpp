/*
 * Picks the experience amount for a rarity from one table row and describes the rows to the member
 * tables.
 */
#include "data/level_data_model.h"

namespace Pelleron {

int LevelDataModel::ExpData::Exp(const Rarity& rarity) const {
  // The cases are the rarity's integer codes, which go in steps of ten and so cannot serve as an
  // index. A code without a case, such as 15, gives -1, which callers must tell apart from an
  // amount. A new rarity needs a field, a case here and an entry in Members.
  switch (rarity.m_intValue) {
    case 0: return common;
    case 10: return rare;
    case 20: return superRare;
    case 30: return legendary;
    default: return -1;
  }
}

const MemberTable<LevelDataModel::ExpData>& LevelDataModel::ExpData::Members() {
  static const MemberTable<ExpData> table = MemberTable<ExpData>("LevelDataModel.ExpData")
                                                .Add("common", &ExpData::common)
                                                .Add("rare", &ExpData::rare)
                                                .Add("superRare", &ExpData::superRare)
                                                .Add("legendary", &ExpData::legendary)
                                                .Add("reward", &ExpData::reward, Mark::Reference)
                                                .Add("amount", &ExpData::amount);
  return table;
}

const MemberTable<LevelDataModel>& LevelDataModel::Members() {
  static const MemberTable<LevelDataModel> table =
      MemberTable<LevelDataModel>("LevelDataModel").Add("expLevel", &LevelDataModel::expLevel);
  return table;
}

template class MemberTable<LevelDataModel::ExpData>;
template class MemberTable<LevelDataModel>;

}  // namespace Pelleron
