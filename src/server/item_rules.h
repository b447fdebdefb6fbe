#pragma once
// The rules of the equipment requests and of opening a loot chest.
#include <functional>
#include <string_view>

#include "data/items_data_model.h"
#include "data/loot_data_model.h"
#include "server/request_rules.h"

namespace Pelleron {

struct ItemRules {
  // Puts an owned item into the slot its type names, whatever the slot held (an item may sit in
  // the slots of several characters).
  static RuleOutcome Equip(const ItemsDataModel& items, const UserLookup& findUser, std::string_view itemId,
                           std::string_view characterId);
  // Empties the slot when it holds this item; the slot's entry stays, as "".
  static RuleOutcome Unequip(const ItemsDataModel& items, const UserLookup& findUser, std::string_view itemId,
                             std::string_view characterId);
};

struct LootRules {
  // The gold that replaces an entry that cannot be granted: a whole amount from 300 to 499.
  using GoldDraw = std::function<int()>;
  static int ReplacementGold();

  // Grants every entry of the chest's table in order (an entry that cannot be granted turns into
  // gold; when the gold cannot be granted either, nothing is), then removes the chest. The patch
  // carries the whole remaining "loot", which the merge puts in place of the old one.
  static RuleOutcome Collect(const LootDataModel& loot, const UserLookup& findUser, std::string_view key,
                             const RewardApplier& apply, const GoldDraw& gold = &ReplacementGold);
};

}  // namespace Pelleron
