#pragma once
// File "OnChainDataModel": the on-chain achievements.
#include "data/shared_data.h"

namespace Pelleron {

class OnChainDataModel {
 public:
  static const MemberTable<OnChainDataModel>& Members() {
    static const MemberTable<OnChainDataModel> table("OnChainDataModel");
    return table;
  }
};

}  // namespace Pelleron
