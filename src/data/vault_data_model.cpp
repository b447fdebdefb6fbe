/*
 * Describes the store pack types to the member table code by pairing each field's text name with a
 * pointer to the field. VaultDataModel holds three dictionaries of StoreItem, and each type has
 * its own table, built on the first call of Members and shared from then on.
 */
#include "data/vault_data_model.h"

namespace Pelleron {

const MemberTable<VaultDataModel::StoreItem>& VaultDataModel::StoreItem::Members() {
  using S = StoreItem;
  // The names are plain texts, so renaming a C++ field does not change the name in the table.
  static const MemberTable<S> table = MemberTable<S>("VaultDataModel.StoreItem")
                                          .Add("productType", &S::productType)
                                          .Add("cost", &S::cost)
                                          .Add("price", &S::price)
                                          .Add("reward", &S::reward)
                                          .Add("amount", &S::amount)
                                          .Add("bonus", &S::bonus)
                                          .Add("enabled", &S::enabled)
                                          .Add("baseCost", &S::baseCost);
  return table;
}

const MemberTable<VaultDataModel>& VaultDataModel::Members() {
  static const MemberTable<VaultDataModel> table = MemberTable<VaultDataModel>("VaultDataModel")
                                                       .Add("keys", &VaultDataModel::keys)
                                                       .Add("iaps", &VaultDataModel::iaps)
                                                       .Add("gold", &VaultDataModel::gold);
  return table;
}

// The header declares these instantiations extern, so they must be made here, once, for other
// sources to link.
template class MemberTable<VaultDataModel::StoreItem>;
template class MemberTable<VaultDataModel>;

}  // namespace Pelleron
