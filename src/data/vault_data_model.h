#pragma once
// File "VaultDataModel": the store packs.
#include "data/shared_data.h"

namespace Pelleron {

class VaultDataModel {
 public:
  static const MemberTable<VaultDataModel>& Members() {
    static const MemberTable<VaultDataModel> table("VaultDataModel");
    return table;
  }
};

}  // namespace Pelleron
