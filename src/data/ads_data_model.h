#pragma once
// File "AdsDataModel": the advertising settings and the rewarded-advert rules.
#include "data/shared_data.h"

namespace Pelleron {

class AdsDataModel {
 public:
  static const MemberTable<AdsDataModel>& Members() {
    static const MemberTable<AdsDataModel> table("AdsDataModel");
    return table;
  }
};

}  // namespace Pelleron
