#pragma once
// File "GashaDataModel": the gasha costs and roll tables.
#include "data/shared_data.h"

namespace Pelleron {

class GashaDataModel {
 public:
  static const MemberTable<GashaDataModel>& Members() {
    static const MemberTable<GashaDataModel> table("GashaDataModel");
    return table;
  }
};

}  // namespace Pelleron
