/*
 * Decides the equipment requests and the opening of a chest on a record read through `findUser`.
 * Equip and Unequip pass the shared ownership check, change one slot and patch the whole
 * character. Collect grants into a clone of the record while the patch gathers the results, then
 * takes the chest out of the record itself. A refusal is a fresh outcome, so whatever had been
 * patched before it is dropped.
 */
#include "server/item_rules.h"

#include "utility/project_utility.h"
#include "utility/rng.h"

namespace Pelleron {

namespace {

// The checks both equipment requests make first: the item is in the data and enabled, the record is
// found, and it owns the character and the item. `item` is set when they pass.
RuleOutcome CheckOwned(const ItemsDataModel& items, const UserLookup& findUser, std::string_view itemId,
                       std::string_view characterId, const ItemData*& item) {
  // The map holds pointers, so a found key can still carry a null item; both are tested before
  // `enabled` is read.
  const auto* record = items.itemData.Find(itemId);
  if (!record || !*record || !(*record)->enabled) return RuleOutcome::Refused("no such item, or not enabled");
  RuleOutcome outcome = Rules::WithRecord(findUser);
  if (!outcome.done()) return outcome;
  if (!outcome.record->GetCharacter(characterId) || !outcome.record->HasItem(itemId)) {
    return RuleOutcome::Refused("the character or the item is not owned");
  }
  // Points into the items model, which keeps ownership; use it only while that model is alive and
  // unchanged.
  item = record->get();
  return outcome;
}

}  // namespace

RuleOutcome ItemRules::Equip(const ItemsDataModel& items, const UserLookup& findUser, std::string_view itemId,
                             std::string_view characterId) {
  const ItemData* item = nullptr;
  RuleOutcome outcome = CheckOwned(items, findUser, itemId, characterId, item);
  if (!outcome.done()) return outcome;
  // CheckOwned has shown that the character exists, hence no null test. The pointer leads into
  // `outcome.record`, so it has to be taken from this outcome, which is the one returned.
  CharacterInfo* character = outcome.record->GetCharacter(characterId);
  character->SetSlot(item->type, std::string(itemId));
  // The patch takes a JSON copy of the character as it is now: a slot set after this call would
  // not be saved.
  Rules::PatchCharacter(outcome.patch, characterId, *character);
  return outcome;
}

RuleOutcome ItemRules::Unequip(const ItemsDataModel& items, const UserLookup& findUser, std::string_view itemId,
                               std::string_view characterId) {
  const ItemData* item = nullptr;
  RuleOutcome outcome = CheckOwned(items, findUser, itemId, characterId, item);
  if (!outcome.done()) return outcome;
  CharacterInfo* character = outcome.record->GetCharacter(characterId);
  const std::string* held = character->slots.Find(item->type);
  // A slot without an entry gives null. A slot holding another item of the same type is refused
  // too, so that item stays where it is.
  if (!held || *held != itemId) return RuleOutcome::Refused("the slot does not hold the item");
  character->SetSlot(item->type, "");
  Rules::PatchCharacter(outcome.patch, characterId, *character);
  return outcome;
}

int LootRules::ReplacementGold() { return Rng::Range(300, 500); }

RuleOutcome LootRules::Collect(const LootDataModel& loot, const UserLookup& findUser, std::string_view key,
                               const RewardApplier& apply, const GoldDraw& gold) {
  RuleOutcome outcome = Rules::WithRecord(findUser);
  if (!outcome.done()) return outcome;
  UserDataModel& user = *outcome.record;
  const LootInfo* chest = user.loot.Find(key);
  if (!chest) return RuleOutcome::Refused("no such chest");
  const LootDataModel::LootTable* table = loot.lootTable.Find(chest->table);
  if (!table || table->loot.empty()) return RuleOutcome::Refused("no loot table for the chest");

  // Grants go to the clone and the patch; `user` stays as read until the chest is removed.
  UserDataModel runtimeUser = ProjectUtility::DeepClone(user);
  for (const auto& entry : table->loot) {
    // An entry without an item, or one that `apply` turns down, falls through to the gold. With
    // three entries of which the second fails, the list gets reward, gold, reward, and each
    // failing entry makes its own `gold()` draw.
    if (entry.item && apply(entry.item->ID, entry.quantity, runtimeUser, outcome.patch, outcome.rewardItems)) {
      continue;
    }
    if (!apply(Currency::Gold.ToReward(), gold(), runtimeUser, outcome.patch, outcome.rewardItems)) {
      return RuleOutcome::Refused("neither an entry nor its gold can be granted");
    }
  }

  // `chest` points into `user.loot`, so it must not be used from here on. The removal has to
  // precede the patch, or the chest would be written back.
  user.loot.Remove(key);
  outcome.patch["loot"] = Rules::PartJson(user.loot);
  return outcome;
}

}  // namespace Pelleron
