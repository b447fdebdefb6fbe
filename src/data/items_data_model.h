#pragma once
// File "ItemsDataModel": the item definitions.
#include "data/shared_data.h"

namespace Pelleron {

class ItemsDataModel {
 public:
  static const MemberTable<ItemsDataModel>& Members() {
    static const MemberTable<ItemsDataModel> table("ItemsDataModel");
    return table;
  }
};

}  // namespace Pelleron
