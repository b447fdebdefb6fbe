#include "server/item_rules.h"

#include "app/utility/project_utility.h"
#include "app/utility/rng.h"

namespace Pelleron {

namespace {

const ItemData* FindEnabledItem(const ItemsDataModel& items, std::string_view id) {
  const auto* record = items.itemData.Find(id);
  return record && *record && (*record)->enabled ? record->get() : nullptr;
}

}  // namespace

RuleOutcome ItemRules::Equip(const ItemsDataModel& items, const UserLookup& findUser, std::string_view itemId,
                             std::string_view characterId) {
  const ItemData* item = FindEnabledItem(items, itemId);
  if (!item) return RuleOutcome::Refused("no such item, or not enabled");

  RuleOutcome outcome;
  outcome.record = findUser();
  if (!outcome.record) return RuleOutcome::Refused("no user record");
  UserDataModel& user = *outcome.record;
  CharacterInfo* character = user.GetCharacter(characterId);
  if (!character || !user.HasItem(itemId)) return RuleOutcome::Refused("the character or the item is not owned");

  character->SetSlot(item->type, std::string(itemId));
  Rules::PatchCharacter(outcome.patch, characterId, *character);
  return outcome;
}

RuleOutcome ItemRules::Unequip(const ItemsDataModel& items, const UserLookup& findUser, std::string_view itemId,
                               std::string_view characterId) {
  const ItemData* item = FindEnabledItem(items, itemId);
  if (!item) return RuleOutcome::Refused("no such item, or not enabled");

  RuleOutcome outcome;
  outcome.record = findUser();
  if (!outcome.record) return RuleOutcome::Refused("no user record");
  UserDataModel& user = *outcome.record;
  CharacterInfo* character = user.GetCharacter(characterId);
  if (!character || !user.HasItem(itemId)) return RuleOutcome::Refused("the character or the item is not owned");
  const std::string* held = character->slots.Find(item->type);
  if (!held || *held != itemId) return RuleOutcome::Refused("the slot does not hold the item");

  character->SetSlot(item->type, "");
  Rules::PatchCharacter(outcome.patch, characterId, *character);
  return outcome;
}

int LootRules::ReplacementGold() { return Rng::Range(300, 500); }

RuleOutcome LootRules::Collect(const LootDataModel& loot, const UserLookup& findUser, std::string_view key,
                               const RewardApplier& apply, const GoldDraw& gold) {
  RuleOutcome outcome;
  outcome.record = findUser();
  if (!outcome.record) return RuleOutcome::Refused("no user record");
  UserDataModel& user = *outcome.record;
  const LootInfo* chest = user.loot.Find(key);
  if (!chest) return RuleOutcome::Refused("no such chest");
  const LootDataModel::LootTable* table = loot.lootTable.Find(chest->table);
  if (!table || table->loot.empty()) return RuleOutcome::Refused("no loot table for the chest");

  UserDataModel runtimeUser = ProjectUtility::DeepClone(user);
  for (const auto& entry : table->loot) {
    if (entry.item && apply(entry.item->ID, entry.quantity, runtimeUser, outcome.patch, outcome.rewardItems)) {
      continue;
    }
    if (!apply(Currency::Gold.ToReward(), gold(), runtimeUser, outcome.patch, outcome.rewardItems)) {
      return RuleOutcome::Refused("neither an entry nor its gold can be granted");
    }
  }

  user.loot.Remove(key);
  outcome.patch["loot"] = Rules::PartJson(user.loot);
  return outcome;
}

}  // namespace Pelleron
