/*
 * Describes the achievement data to the JSON layer, from the root down to its two kinds of record.
 * Achievements are keyed and carry texts, a reward and an amount, while the contracts form a plain
 * list in which each element names the achievement it unlocks. Each description is built on the
 * first call and then shared.
 */
#include "data/on_chain_data_model.h"

namespace Pelleron {

const MemberTable<OnChainDataModel::Achievement>& OnChainDataModel::Achievement::Members() {
  using A = Achievement;
  // Only the reward is marked as a reference; the amount stays here, so two achievements can share
  // one reward record and pay different amounts.
  static const MemberTable<A> table = MemberTable<A>("OnChainDataModel.Achievement")
                                          .Add("loc_name", &A::loc_name)
                                          .Add("loc_desc", &A::loc_desc)
                                          .Add("reward", &A::reward, Mark::Reference)
                                          .Add("amount", &A::amount)
                                          .Add("animated", &A::animated);
  return table;
}

const MemberTable<OnChainDataModel::AchievementOnChain>& OnChainDataModel::AchievementOnChain::Members() {
  using A = AchievementOnChain;
  // The parent is held as text, not as a pointer, so getting from a contract to its achievement
  // takes a lookup by that text.
  static const MemberTable<A> table = MemberTable<A>("OnChainDataModel.AchievementOnChain")
                                          .Add("parent", &A::parent)
                                          .Add("contractId", &A::contractId);
  return table;
}

const MemberTable<OnChainDataModel>& OnChainDataModel::Members() {
  static const MemberTable<OnChainDataModel> table = MemberTable<OnChainDataModel>("OnChainDataModel")
                                                         .Add("achievements", &OnChainDataModel::achievements)
                                                         .Add("sharedContracts", &OnChainDataModel::sharedContracts);
  return table;
}

template class MemberTable<OnChainDataModel::Achievement>;
template class MemberTable<OnChainDataModel::AchievementOnChain>;
template class MemberTable<OnChainDataModel>;

}  // namespace Pelleron
