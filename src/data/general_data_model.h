#pragma once
// File "GeneralDataModel": the general numeric settings.
#include "data/shared_data.h"

namespace Pelleron {

class GeneralDataModel {
 public:
  static const MemberTable<GeneralDataModel>& Members() {
    static const MemberTable<GeneralDataModel> table("GeneralDataModel");
    return table;
  }
};

}  // namespace Pelleron
