#pragma once
// A price record; no data file holds one.
#include "data/shared_data.h"

namespace Pelleron {

class PriceData : public SharedData {
 public:
  static const MemberTable<PriceData>& Members() {
    static const MemberTable<PriceData> table = MemberTable<PriceData>("PriceData").Base<SharedData>();
    return table;
  }
};

}  // namespace Pelleron
